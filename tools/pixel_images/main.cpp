// Renders the program's compiled-in pictures and writes them as data pool
// fragments:  tembrel_make_pixel_images OUTPUT_FOLDER [--preview FOLDER]
#include "tools/pixel_images/image_set.h"
#include "tools/pixel_images/png_preview.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

// Wrong arguments exit with 2, which a caller can tell from the 1 of a failed run.
int usage() {
    std::fprintf(stderr, "usage: tembrel_make_pixel_images OUTPUT_FOLDER [--preview FOLDER]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output;
    std::string preview;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A closing --preview without a folder fails this test, is refused as an output name for
        // its dash, and so ends in the usage text.
        if (arg == "--preview" && i + 1 < argc)
            preview = argv[++i];
        else if (output.empty() && !arg.starts_with("-"))
            output = arg;
        else
            return usage();
    }
    // Either folder is enough by itself, so previews can be made without writing fragments.
    if (output.empty() && preview.empty()) return usage();
    try {
        if (!output.empty()) {
            for (const pixel_images::pool_image& entry : pixel_images::pool_images()) {
                const std::string path = output + "/" + entry.block_name + ".inc";
                // Binary mode: the fragments are compared byte for byte.
                std::ofstream file(path, std::ios::binary);
                file << pixel_images::fragment_text(entry.draw(), entry.pixel_lines);
                // A failed open is caught here too, since the stream stays in its failed state.
                // Fragments written earlier in the loop remain.
                if (!file.flush()) {
                    std::fprintf(stderr, "cannot write %s\n", path.c_str());
                    return 1;
                }
            }
        }
        if (!preview.empty()) pixel_images::write_previews(preview);
    } catch (const std::exception& error) {
        // Errors thrown while drawing, such as a letter without a glyph, end here.
        std::fprintf(stderr, "tembrel_make_pixel_images: %s\n", error.what());
        return 1;
    }
    return 0;
}
