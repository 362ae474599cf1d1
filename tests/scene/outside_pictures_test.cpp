// Pictures in files of their own: a saved scene names them by relative URIs; a packed one contains them.
#include <filesystem>
#include <fstream>

#include "file_path.h"
#include "scene_builder.h"
#include "temporary_folder.h"

namespace host {
namespace {

using Json = SceneBuilder::Json;
namespace fs = std::filesystem;

// File names and their spelling in a URI.
struct Named {
  const char* file;
  const char* uri;
};
constexpr Named pictures[] = {{"plain.png", "plain.png"},
                              {"textures/wood.png", "textures/wood.png"},
                              {"textures/old oak/a b.png", "textures/old%20oak/a%20b.png"},
                              {"Gemälde/Größe.png", "Gem%C3%A4lde/Gr%C3%B6%C3%9Fe.png"},
                              {"50%.png", "50%25.png"},
                              {"a%20b.png", "a%2520b.png"},
                              {"take #2.png", "take%20%232.png"},
                              {"why?.png", "why%3F.png"},
                              {"12:30.png", "12%3A30.png"}};

class OutsidePictures : public testing::Test {
 protected:
  TemporaryFolder folder;

  // "a" to "f" in the first byte behind the mark of a PNG file.
  static std::string png(char mark) { return std::string("\x89PNG\r\n\x1a\n") + mark; }
  void put(const std::string& name, const std::string& bytes) {
    fs::create_directories(toPath(folder / name.c_str()).parent_path());
    std::ofstream(toPath(folder / name.c_str()), std::ios::binary) << bytes;
  }
  std::string text(const char* name) {
    std::ifstream in(toPath(folder / name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // A scene in "scene/" with a material for each of the pictures.
  DocumentPtr scene() {
    SceneBuilder builder;
    for (const Named& named : pictures) {
      put(std::string("scene/") + named.file, png('a'));
      const int image = builder.add("images", Json{{"uri", named.uri}});
      const int texture = builder.add("textures", Json{{"source", image}});
      builder.add("materials", Json{{"name", named.file},
                                    {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", texture}}}}}});
    }
    put("scene/in.gltf", builder.text());
    return load("scene/in.gltf");
  }
  DocumentPtr load(const char* name) {
    LoadResult loaded = loadDocument(folder / name);
    EXPECT_TRUE(loaded.document) << loaded.error;
    missing = loaded.missingFiles;
    files = loaded.files;
    return std::move(loaded.document);
  }
  Json save(const BaseDocument& document, const char* name,
            host::OutsidePictures how = host::OutsidePictures::named) {
    std::string error;
    EXPECT_TRUE(saveDocument(document, folder / name, &error, {}, how)) << error;
    std::string all = text(name);
    if (all.substr(0, 4) != "glTF") return Json::parse(all);
    std::uint32_t size = 0;
    std::memcpy(&size, all.data() + 12, 4);
    return Json::parse(all.substr(20, size));
  }
  static void expectEqual(const BaseDocument& a, const BaseDocument& b) {
    std::string difference;
    EXPECT_TRUE(documentsEqual(a, b, &difference)) << difference;
  }

  std::vector<std::string> missing;
  std::vector<Filename> files;
};

TEST_F(OutsidePictures, StayOutsideUnderTheirNames) {
  const DocumentPtr document = scene();
  EXPECT_TRUE(missing.empty()) << missing[0];
  EXPECT_EQ(outsideFiles(*document).size(), std::size(pictures));
  for (const char* name : {"scene/out.gltf", "scene/out.glb"}) {
    const Json root = save(*document, name);
    ASSERT_EQ(root["images"].size(), std::size(pictures));
    for (std::size_t i = 0; i < std::size(pictures); ++i) {
      EXPECT_EQ(root["images"][i]["uri"], pictures[i].uri);
      EXPECT_FALSE(root["images"][i].contains("bufferView"));
    }
    EXPECT_EQ(text(name).find("base64"), std::string::npos);
    const DocumentPtr again = load(name);
    EXPECT_TRUE(missing.empty()) << missing[0];
    EXPECT_EQ(files.size(), 1 + std::size(pictures)) << "a watch finds all of them";
    expectEqual(*document, *again);
  }
}

TEST_F(OutsidePictures, AreFoundFromAnotherFolder) {
  const DocumentPtr document = scene();
  put("elsewhere/deep/x", "");
  const Json root = save(*document, "elsewhere/deep/out.gltf");
  EXPECT_EQ(root["images"][2]["uri"], "../../scene/textures/old%20oak/a%20b.png");
  const DocumentPtr again = load("elsewhere/deep/out.gltf");
  EXPECT_TRUE(missing.empty()) << missing[0];
  expectEqual(*document, *again);
  const Json above = save(*again, "above.gltf");
  EXPECT_EQ(above["images"][1]["uri"], "scene/textures/wood.png");
  expectEqual(*document, *load("above.gltf"));
}

TEST_F(OutsidePictures, AreFoundWhereFoldersAreLinked) {
  const DocumentPtr document = scene();
  put("real/deep/x", "");
  fs::create_directory_symlink(toPath(folder / "real/deep"), toPath(folder / "short"));
  save(*document, "short/out.gltf");
  expectEqual(*document, *load("short/out.gltf"));
  EXPECT_TRUE(missing.empty()) << missing[0];
}

TEST_F(OutsidePictures, GoIntoAPackedScene) {
  const DocumentPtr document = scene();
  const Json root = save(*document, "packed.glb", host::OutsidePictures::packed);
  for (const Json& image : root["images"]) {
    EXPECT_FALSE(image.contains("uri"));
    EXPECT_TRUE(image.contains("bufferView"));
  }
  fs::remove_all(toPath(folder / "scene"));
  const DocumentPtr again = load("packed.glb");
  EXPECT_TRUE(missing.empty());
  EXPECT_TRUE(outsideFiles(*again).empty());
  // A packed picture stays packed.
  const Json text = save(*again, "unpacked.gltf");
  EXPECT_TRUE(text["images"][0].contains("bufferView"));
  expectEqual(*again, *load("unpacked.gltf"));
}

TEST_F(OutsidePictures, TheLastCopyOfOneThatIsGoneIsPacked) {
  const DocumentPtr document = scene();
  fs::remove(toPath(folder / "scene/plain.png"));
  const Json root = save(*document, "scene/out.gltf");
  EXPECT_TRUE(root["images"][0].contains("bufferView"));
  EXPECT_EQ(root["images"][1]["uri"], pictures[1].uri);
  load("scene/out.gltf");
  EXPECT_TRUE(missing.empty()) << missing[0];
}

TEST_F(OutsidePictures, OneThatWasNeverThereKeepsItsPlace) {
  scene();
  fs::remove(toPath(folder / "scene/textures/wood.png"));
  const DocumentPtr document = load("scene/in.gltf");
  EXPECT_EQ(missing, std::vector<std::string>{"textures/wood.png"});
  put("elsewhere/x", "");
  const Json root = save(*document, "elsewhere/out.gltf");
  EXPECT_EQ(root["images"][1]["uri"], "../scene/textures/wood.png");
  put("scene/textures/wood.png", png('b'));
  load("elsewhere/out.gltf");
  EXPECT_TRUE(missing.empty()) << missing[0];
}

// A scene can read pictures above its folder, but no other files.
TEST_F(OutsidePictures, AboveTheFolderOnlyPicturesAreRead) {
  put("key.pem", "-----BEGIN PRIVATE KEY-----");
  put("picture.png", png('c'));
  SceneBuilder builder;
  for (const char* uri : {"../key.pem", "../picture.png", "/etc/hostname", "file:../picture.png"})
    builder.add("images", Json{{"uri", uri}});
  for (int i = 0; i < 4; ++i) {
    builder.add("textures", Json{{"source", i}});
    builder.add("materials", Json{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", i}}}}}});
  }
  put("inside/a.gltf", builder.text());
  load("inside/a.gltf");
  EXPECT_EQ(missing, (std::vector<std::string>{"../key.pem", "/etc/hostname", "file:../picture.png"}));
}

TEST_F(OutsidePictures, ASkysPictureIsOneToo) {
  put("scene/skies/noon sky.hdr", "#?RADIANCE\n");
  DocumentPtr document = newDocument();
  ObjectState* sky = makeObject(Osky);
  sky->name = "Sky";
  sky->picture = readPictureFile(folder / "scene/skies/noon sky.hdr");
  stateOf(document.get())->children.append(*sky);
  EXPECT_EQ(sky->picture->mimeType, "image/vnd.radiance");
  const Json root = save(*document, "scene/out.glb");
  EXPECT_EQ(root["images"][0]["uri"], "skies/noon%20sky.hdr");
  expectEqual(*document, *load("scene/out.glb"));
  fs::remove(toPath(folder / "scene/skies/noon sky.hdr"));
  load("scene/out.glb");
  EXPECT_EQ(missing.size(), 1U) << "told once";
}

} // namespace
} // namespace host
