// The handheld OS services that the program's glue calls directly, answered
// from the host: the device identifier, the platform type, the battery, the
// local time and the closing of file handles.
#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "plat.h"
#include "plat_internal.h"
#include "plat_os.h"
#include "plat_test.h"

namespace {

// The one module there is; its address only has to be unique and non-null.
char coredll_module;

constexpr const char* kPowerSupplyFolder = "/sys/class/power_supply";

// What the host answers from, where tests may put their own: the local time
// and the folder that describes the power supplies.
struct HostSources {
    bool fixed_time_set = false;
    os_calendar_time fixed_time;
    std::string power_supply_folder = kPowerSupplyFolder;
};
HostSources host;

// Both names must end together, so a mere prefix does not match. Case is folded for A to Z; other
// characters must be equal as they stand.
bool same_name_ignoring_case(const char16_t* wide, const char* ascii) {
    if (wide == nullptr) return false;
    size_t i = 0;
    for (; wide[i] != 0 && ascii[i] != 0; ++i) {
        char16_t a = wide[i];
        char16_t b = static_cast<unsigned char>(ascii[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<char16_t>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char16_t>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return wide[i] == 0 && ascii[i] == 0;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The host's stable machine identifier (systemd's or D-Bus's 128-bit id).
int machine_id(unsigned char out[16]) {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string line;
        // A missing, empty or short file falls through to the next path; characters after the 32nd
        // are ignored.
        if (!std::getline(in, line) || line.size() < 32) continue;
        bool ok = true;
        for (int i = 0; i < 16 && ok; ++i) {
            const int hi = hex_value(line[2 * i]);
            const int lo = hex_value(line[2 * i + 1]);
            ok = hi >= 0 && lo >= 0;
            // Two digits make one byte: "a3" gives 10 * 16 + 3 = 163. After a bad digit the array
            // may be partly filled, so it counts only when 16 is returned.
            out[i] = static_cast<unsigned char>(hi * 16 + lo);
        }
        if (ok) return 16;
    }
    return 0;
}

// Reached through the untyped pointer that os_get_proc_address hands out, so a change to the
// parameters must be matched by the function type callers cast it to. Another code, a null or too
// small buffer, or a host without an identifier gives 0 and leaves out and returned untouched.
int kernel_io_control(unsigned code, void*, unsigned, void* out, unsigned out_size, unsigned* returned) {
    if (code != OS_IOCTL_HAL_GET_DEVICEID || out == nullptr) return 0;
    unsigned char id[16];
    const int n = machine_id(id);
    if (n == 0 || out_size < static_cast<unsigned>(n)) return 0;
    std::memcpy(out, id, static_cast<size_t>(n));
    if (returned != nullptr) *returned = static_cast<unsigned>(n);
    return 1;
}

// The charge of the host's first battery in percent, or 255 without one.
int battery_percent() {
    DIR* dir = opendir(host.power_supply_folder.c_str());
    if (dir == nullptr) return 255;
    int percent = 255;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string base = host.power_supply_folder + "/" + entry->d_name;
        std::ifstream type_file(base + "/type");
        std::string type;
        if (!std::getline(type_file, type) || type != "Battery") continue;
        std::ifstream capacity_file(base + "/capacity");
        int value = -1;
        if (capacity_file >> value && value >= 0 && value <= 100) {
            percent = value;
            break;
        }
    }
    closedir(dir);
    return percent;
}

}  // namespace

void* os_load_library(const char16_t* name) {
    // The handle is just a marker address: nothing is loaded, and the lookup and release functions
    // recognise it by comparison.
    return same_name_ignoring_case(name, "coredll.dll") ? &coredll_module : nullptr;
}

void* os_get_proc_address(void* module, const char16_t* name) {
    if (module != &coredll_module || !same_name_ignoring_case(name, "KernelIoControl")) return nullptr;
    return reinterpret_cast<void*>(&kernel_io_control);
}

int os_free_library(void* module) { return module == &coredll_module ? 1 : 0; }

int os_system_parameters_info(unsigned action, unsigned param, void* buffer, unsigned) {
    if (action != OS_SPI_GETPLATFORMTYPE || buffer == nullptr) return 0;
    const std::string type = plat_options.platform_type.empty() ? "PocketPC" : plat_options.platform_type;
    // param is the buffer's size in bytes. "PocketPC" needs 8 units and a terminator, so 18 bytes
    // is the least that is accepted; a smaller buffer is left untouched.
    const size_t units = param / sizeof(char16_t);
    if (units < type.size() + 1) return 0;
    char16_t* out = static_cast<char16_t*>(buffer);
    for (size_t i = 0; i < type.size(); ++i) out[i] = static_cast<unsigned char>(type[i]);
    out[type.size()] = 0;
    return 1;
}

int os_get_system_power_status_ex2(unsigned char* record, unsigned length, int) {
    // Bytes 0 to 2 are written below, hence the minimum length; the rest of the record stays zero.
    if (record == nullptr || length < 3) return 0;
    std::memset(record, 0, length);
    record[0] = 1;  // on mains power unless a battery says otherwise
    record[1] = 255;
    record[2] = static_cast<unsigned char>(battery_percent());
    return static_cast<int>(length);
}

int os_close_handle(void* handle) {
    if (handle == nullptr) return 0;
    // The handle must be a FILE* that is still open. fclose gives it up even when it reports a
    // failure, so it must not be used or closed again after a 0 here.
    return std::fclose(static_cast<FILE*>(handle)) == 0 ? 1 : 0;
}

void os_local_time(os_calendar_time& out) {
    if (host.fixed_time_set) {
        out = host.fixed_time;
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    out = {parts.tm_year, parts.tm_mon, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void plat_test_set_platform_type(const char* type) { plat_options.platform_type = type == nullptr ? "" : type; }

void plat_test_set_power_supply_folder(const char* host_folder) {
    host.power_supply_folder = host_folder != nullptr ? host_folder : kPowerSupplyFolder;
}

void plat_test_set_local_time(const os_calendar_time* fixed) {
    host.fixed_time_set = fixed != nullptr;
    if (fixed != nullptr) host.fixed_time = *fixed;
}
