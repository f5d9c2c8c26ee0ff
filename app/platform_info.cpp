// The answers about the device and the build, from the handheld's system
// services and the build's texts.
#include "app/platform_info.h"

#include "app/build_stamp.h"
#include "platform/plat_os.h"

namespace {

// Answers questions about the device and the build as text. plat_platform_info compares the key
// with the known names and passes the matching ones to a helper or a build text; nothing is kept
// between calls, so each call asks the system again.
PlatStr device_identifier() {
    void* module = os_load_library(u"coredll.dll");
    if (module == nullptr) return PlatStr("NO_DATA");
    auto control = reinterpret_cast<os_kernel_io_control_fn>(os_get_proc_address(module, u"KernelIoControl"));
    if (control == nullptr) {
        os_free_library(module);
        return PlatStr();
    }
    unsigned char id[512];
    unsigned written = 0;
    PlatStr answer;
    // Tries the large buffer first and a 16-byte length if that is refused. The reported length is
    // capped at the size offered, so the conversion never reads past what the call could fill.
    if (control(OS_IOCTL_HAL_GET_DEVICEID, nullptr, 0, id, 512, &written) != 0) {
        answer = plat_bytes_to_hex(id, static_cast<int>(written > 512 ? 512 : written), 1);
    } else if (control(OS_IOCTL_HAL_GET_DEVICEID, nullptr, 0, id, 16, &written) != 0) {
        answer = plat_bytes_to_hex(id, static_cast<int>(written > 16 ? 16 : written), 1);
    } else {
        answer = PlatStr("FA17ED");
    }
    // Released only now, because control points into the library.
    os_free_library(module);
    return answer;
}

PlatStr device_kind() {
    char16_t type[256];
    if (os_system_parameters_info(OS_SPI_GETPLATFORMTYPE, sizeof type, type, 0) == 0) return PlatStr("WINCE");
    // Guarantees an end to the text even if the system filled the whole buffer.
    type[255] = 0;
    PlatStr narrow;
    narrow.assign_wide(type);
    if (narrow.equals_cstr("Smartphone")) return PlatStr("SMARTPHONE");
    if (narrow.equals_cstr("PocketPC")) return PlatStr("POCKETPC");
    return PlatStr("WINCE");
}

// Pads to two places: 7 becomes "07", 12 stays "12".
PlatStr two_digits(int v) {
    return v <= 9 ? PlatStr("0") + PlatStr(v) : PlatStr(v);
}

// With a four-digit year the date and the blank take 11 characters; log_line cuts the time out at
// that position, so the layout must not shift.
PlatStr local_time_text() {
    os_calendar_time t;
    os_local_time(t);
    return PlatStr(t.year_since_1900 + 1900) + "-" + two_digits(t.month + 1) + "-" + two_digits(t.day) + " " +
           two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second);
}

// Byte 2 is the battery percentage; the system's 255 for an unknown level comes out as 100.
PlatStr battery_text() {
    unsigned char status[56] = {};
    os_get_system_power_status_ex2(status, 56, 1);
    return PlatStr(plat_min_int(100, status[2]));
}

PlatStr locale_code() {
    PlatStr locale("EN");
    locale.lower_in_place();
    if (locale.equals_cstr("eng") || locale.equals_cstr("english-uk")) locale = "uk";
    if (locale.length > 2) locale = plat_substring(locale, 0, 2);
    static const char* const mapping[][2] = {{"c", "us"},  {"el", "gr"}, {"du", "nl"}, {"am", "us"},
                                             {"en", "us"}, {"ja", "jp"}, {"po", "pl"}};
    // The loop goes on after a match, so no replacement may equal the key of a later row. "EN" is
    // lowered to "en" and leaves as "us".
    for (const auto& m : mapping) {
        if (locale.equals_cstr(m[0])) locale = m[1];
    }
    return locale.length == 2 ? locale : PlatStr("us");
}

}  // namespace

PlatStr plat_platform_info(PlatStr key) {
    // Upper-casing lets "time" and "TIME" get the same answer.
    key = plat_upper_case(key);
    if (key.length == 0) return PlatStr("WINCE");
    if (plat_substring(key, 0, 6).equals_cstr("GLEXT:")) return PlatStr("0");
    if (key.equals_cstr("ID")) return device_identifier();
    if (key.equals_cstr("DEVICE")) return device_kind();
    if (key.equals_cstr("TIME")) return local_time_text();
    if (key.equals_cstr("BATTERY")) return battery_text();
    if (key.equals_cstr("COMPILED")) return compiled_stamp_text();
    if (key.equals_cstr("HOSTID")) return host_id_text();
    if (key.equals_cstr("LOCALE")) return locale_code();
    if (key.equals_cstr("DOCUMENTS")) return PlatStr("/My Documents");
    if (key.equals_cstr("TEMP")) {
        const PlatStr temp = plat_get_env(PlatStr("TEMP"));
        return temp.length > 0 ? temp : PlatStr("C:\\Temp");
    }
    // Callers get this text for an unknown key, not an empty one.
    return PlatStr("NO_DATA");
}

PlatStr compiled_stamp_text() { return PlatStr(build_date_text) + "-" + build_time_text; }

PlatStr host_id_text() { return PlatStr(build_host_id); }
