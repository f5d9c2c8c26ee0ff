// The compiled-in pictures: the committed fragments must be what the
// generator makes today, well-formed pixel text that fits the data pool's
// blocks, and pictures that look right where the program shows them.
#include <gtest/gtest.h>

#include "data/data_pool.h"
#include "pixel_text_reader.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using pixel_text_reader::decoded_image;

// The shape each committed picture must have. pixel_lines leaves out the width, height and end
// line items, so a fragment holds pixel_lines + 3 items: 78 for kButtonFace. pool_block is the
// index under which the data pool holds the same items.
struct image_block {
    const char* name;
    int width;
    int height;
    int pixel_lines;
    int pool_block;
};

constexpr image_block kButtonFace{"button_image_data", 68, 60, 75, pool_button_image};
constexpr image_block kTwoColour{"two_colour_image_data", 68, 60, 1, pool_two_colour_image};
constexpr image_block kButtonVariant{"button_variant_data", 68, 60, 71, pool_button_variant};
constexpr image_block kTitle{"title_image_data", 320, 129, 85, pool_title_image};
constexpr image_block kBlocks[] = {kButtonFace, kTwoColour, kButtonVariant, kTitle};

// The build names the folder; the suite's environment is the fallback.
std::string data_folder() {
#ifdef TEMBREL_PIXEL_IMAGES_DATA
    return TEMBREL_PIXEL_IMAGES_DATA;
#else
    const char* root = std::getenv("TEMBREL_SOURCE_DIR");
    return std::string(root ? root : ".") + "/data";
#endif
}

// A file that cannot be read is recorded as a failure and returned as "". That text parses to no
// items and no error, so the caller's test goes on, and decode_image then reports fewer than four
// items.
std::string committed_text(const image_block& block) {
    const std::string path = data_folder() + "/" + block.name + ".inc";
    const auto text = pixel_text_reader::read_file(path);
    EXPECT_TRUE(text.has_value()) << "cannot read " << path;
    return text.value_or("");
}

// Records parse and decode errors without stopping the calling test, because ASSERT cannot be used
// in a function that returns a value. After an error the image may hold fewer pixels than its
// width and height promise.
decoded_image committed_image(const image_block& block) {
    const auto parsed = pixel_text_reader::parse_fragment(committed_text(block));
    EXPECT_EQ(parsed.error, "") << block.name;
    decoded_image image = pixel_text_reader::decode_image(parsed);
    EXPECT_EQ(image.error, "") << block.name;
    return image;
}

// Pixels are packed 0xAABBGGRR, so red is the lowest byte. 0xFF00FFFF therefore splits into alpha
// 255, blue 0, green 255 and red 255, an opaque yellow.
int alpha(std::uint32_t p) { return static_cast<int>(p >> 24); }
int blue(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int red(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// Owns a fresh folder for its own lifetime. mkdtemp replaces the X's in the buffer itself, so path
// is set from the buffer after the call; when the call fails path stays empty, which tests must
// check before using it.
struct temp_folder {
    std::filesystem::path path;
    temp_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tembrel-pixels-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~temp_folder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test program.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

TEST(PixelImages, GeneratorReproducesTheCommittedFragmentsRunAfterRun) {
#ifndef TEMBREL_PIXEL_IMAGES_TOOL
    FAIL() << "TEMBREL_PIXEL_IMAGES_TOOL is not defined: tools/CMakeLists.txt gives it to this suite";
#else
    // Two separate folders, so the second run starts without the first run's output and cannot
    // pass merely by leaving existing files alone.
    temp_folder first, second;
    ASSERT_FALSE(first.path.empty());
    ASSERT_FALSE(second.path.empty());
    for (const temp_folder* out : {&first, &second}) {
        // Both paths are quoted because std::system hands the command to a shell, which would
        // split a path at its spaces.
        const std::string command =
            std::string("\"") + TEMBREL_PIXEL_IMAGES_TOOL + "\" \"" + out->path.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const image_block& block : kBlocks) {
        const std::string file = std::string(block.name) + ".inc";
        const auto made = pixel_text_reader::read_file((first.path / file).string());
        const auto again = pixel_text_reader::read_file((second.path / file).string());
        ASSERT_TRUE(made.has_value()) << file;
        // Compares the optionals themselves, so a file that is missing after the second run counts
        // as a difference too.
        EXPECT_EQ(made, again) << file << " differs between two runs";
        // Comparing inside EXPECT_TRUE keeps a stale file from printing both whole texts; only the
        // message appears.
        EXPECT_TRUE(*made == committed_text(block))
            << file << " is stale: rebuild the target regenerate-pixel-images and commit data/";
    }
#endif
}

TEST(PixelImages, FragmentsAreWellFormedPixelTextOfTheReservedShape) {
    for (const image_block& block : kBlocks) {
        SCOPED_TRACE(block.name);
        const decoded_image image = committed_image(block);
        EXPECT_EQ(image.width, block.width);
        EXPECT_EQ(image.height, block.height);
        EXPECT_EQ(static_cast<int>(image.lines.size()), block.pixel_lines);
        for (const std::string& line : image.lines) {
            EXPECT_GE(line.size(), 74u);
            EXPECT_LE(line.size(), 393u);
        }
    }
}

TEST(PixelImages, DataPoolCarriesTheFragmentsItemForItem) {
    for (const image_block& block : kBlocks) {
        SCOPED_TRACE(block.name);
        const auto parsed = pixel_text_reader::parse_fragment(committed_text(block));
        // Must hold before the walk below: item advances once per parsed item, and equal counts
        // keep it inside this block.
        ASSERT_EQ(data_pool_block_items[block.pool_block], static_cast<int>(parsed.items.size()));
        const data_item* item = data_pool_block_start(block.pool_block);
        for (const auto& expected : parsed.items) {
            if (expected.is_text) {
                // Stops here on a null text, which the string comparison that follows could not
                // take.
                ASSERT_NE(item->text, nullptr);
                EXPECT_EQ(item->text, expected.text);
            } else {
                EXPECT_EQ(item->text, nullptr);
                EXPECT_EQ(item->value, expected.value);
            }
            ++item;
        }
    }
}

TEST(PixelImages, TwoColourImageIsOneFullLineOfYellowOnBlackCorners) {
    const decoded_image image = committed_image(kTwoColour);
    ASSERT_EQ(image.lines.size(), 1u);
    EXPECT_EQ(image.lines[0].size(), 393u);
    for (std::uint32_t p : image.pixels)
        ASSERT_TRUE(p == 0xFF00FFFFu || p == 0xFF000000u) << std::hex << p;
    // On this 68 x 60 picture the samples are the corners (0,0) and (67,59), the centre (34,30)
    // and the left edge at (0,30). The last one shows that black is confined to the corners and
    // does not run down the whole edge.
    EXPECT_EQ(image.at(0, 0), 0xFF000000u);
    EXPECT_EQ(image.at(image.width - 1, image.height - 1), 0xFF000000u);
    EXPECT_EQ(image.at(image.width / 2, image.height / 2), 0xFF00FFFFu);
    EXPECT_EQ(image.at(0, image.height / 2), 0xFF00FFFFu);
}

TEST(PixelImages, TitleIsOpaqueGreyWithItsDetailInTheVisibleBand) {
    const decoded_image image = committed_image(kTitle);
    // committed_image only records a failure, so this stops the test before at() indexes a pixel
    // vector that may be too short.
    ASSERT_EQ(image.error, "");
    // Drawn at x = -37 on the 240-wide screen: columns 37..276 show. The
    // letters and the meter are the only tones above the frame rules.
    constexpr int kFirstVisible = 37, kLastVisible = 276, kMargin = 10;
    int bright = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.at(x, y);
            ASSERT_EQ(alpha(p), 0xFF) << x << "," << y;
            ASSERT_TRUE(red(p) == green(p) && green(p) == blue(p)) << x << "," << y;
            // Grey never is, but the title is decoded with yellow as its
            // transparent colour, so say it outright.
            ASSERT_FALSE(red(p) == 0xFF && green(p) == 0xFF && blue(p) == 0x00);
            // Tones above 0x74 count as detail and must keep ten columns clear of both screen
            // edges, which allows columns 47 to 266 of the picture.
            if (red(p) > 0x74) {
                ++bright;
                EXPECT_GE(x, kFirstVisible + kMargin) << "detail cut off at " << x << "," << y;
                EXPECT_LE(x, kLastVisible - kMargin) << "detail cut off at " << x << "," << y;
            }
        }
    // Without a minimum, a picture with no detail at all would pass the column checks above.
    EXPECT_GT(bright, 2000);
}

TEST(PixelImages, ButtonFacesAreLightWithSoftRimsAndADarkerLowerHalf) {
    const decoded_image face = committed_image(kButtonFace);
    const decoded_image variant = committed_image(kButtonVariant);
    EXPECT_NE(face.pixels, variant.pixels);
    for (const decoded_image* image : {&face, &variant}) {
        SCOPED_TRACE(image == &face ? "face" : "variant");
        ASSERT_EQ(image->error, "");
        const int w = image->width, h = image->height;
        EXPECT_EQ(alpha(image->at(0, 0)), 0) << "corners are cut away";
        int soft = 0;
        // Looks at the two outermost columns on each side, four pixels a row. With h = 60 that is
        // 240 samples, of which at least 120 must be neither fully clear nor fully opaque.
        for (int y = 0; y < h; ++y)
            for (int x : {0, 1, w - 2, w - 1})
                if (alpha(image->at(x, y)) > 0 && alpha(image->at(x, y)) < 0xFF) ++soft;
        EXPECT_GE(soft, 2 * h) << "too few partly transparent rim pixels";

        // The interior is opaque, light enough for a colour overlay at 0.5 to
        // read on it, and each row one tone.
        constexpr int kInset = 8;
        // Plain sums can be compared because both halves cover the same area: rows 8 to 29 and
        // rows 30 to 51, 22 rows of 52 pixels each.
        long upper = 0, lower = 0;
        for (int y = kInset; y < h - kInset; ++y)
            for (int x = kInset; x < w - kInset; ++x) {
                const std::uint32_t p = image->at(x, y);
                ASSERT_EQ(alpha(p), 0xFF) << x << "," << y;
                ASSERT_GE(red(p), 0xA0) << x << "," << y;
                // Column kInset is the row's reference tone, so any change along the row fails at
                // the first pixel that differs.
                ASSERT_EQ(p, image->at(kInset, y)) << x << "," << y;
                (y < h / 2 ? upper : lower) += red(p);
            }
        EXPECT_LT(lower, upper) << "the lower half must be the shaded one";
    }
}
