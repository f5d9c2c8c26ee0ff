// A Wavefront OBJ file into a 3D object.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_start_device(false);
    if (!fuzz_write_host_file(fuzz_host("Media/fuzz.obj"), data, size)) return 0;
    // Cleared first, so that the 3 tested below cannot be left over from an earlier input.
    plat_error_code = 0;
    const int loaded = plat_load_object(PlatStr("\\Media\\fuzz.obj"), 5.0f);
    if (loaded == 1) {
        const int vertices = plat_test_object_vertex_count(5);
        if (vertices < 3) fuzz_fail("a loaded object holds fewer than three vertices");
        // Reads each vertex from 0 to vertices - 1 only to exercise the access; the values are not
        // checked.
        for (int i = 0; i < vertices; ++i) plat_test_object_vertex(5, i);
    } else if (plat_error_code != 3) {
        fuzz_fail("a refused object file did not set error 3");
    }
    return 0;
}
