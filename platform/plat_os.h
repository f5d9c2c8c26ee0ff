// The handheld's system services, as the program's glue in app/ calls them:
// its platform-information routine and its shut-down glue. On this machine
// the platform answers them from the host. No other program folder includes
// this header.
#pragma once

// Module look-up: the services of "coredll.dll" are the only module there is.
void* os_load_library(const char16_t* name);
// The address of a service in the module ("KernelIoControl"); null if none.
void* os_get_proc_address(void* module, const char16_t* name);
// Lets the module go; non-zero on success.
int os_free_library(void* module);
// The kernel I/O control reached through os_get_proc_address. With
// OS_IOCTL_HAL_GET_DEVICEID it writes the device identifier (a stable machine
// identifier of the host) into out and its byte count into *returned; non-zero
// on success, 0 when out is too small or the code is unknown.
typedef int (*os_kernel_io_control_fn)(unsigned code, void* in, unsigned in_size, void* out,
                                       unsigned out_size, unsigned* returned);
constexpr unsigned OS_IOCTL_HAL_GET_DEVICEID = 0x01010054u;
// System parameters: with OS_SPI_GETPLATFORMTYPE writes the platform type as a
// NUL-terminated UTF-16 text ("PocketPC" unless the platform's command line
// chose another); non-zero on success.
constexpr unsigned OS_SPI_GETPLATFORMTYPE = 257u;
int os_system_parameters_info(unsigned action, unsigned param, void* buffer, unsigned win_ini);
// Fills a power status record of `length` bytes; byte 2 is the battery charge
// in percent, 255 when unknown. Answers the bytes filled.
int os_get_system_power_status_ex2(unsigned char* record, unsigned length, int update);
// Closes a system handle (a file channel's); non-zero on success.
int os_close_handle(void* handle);
// The current local calendar time: years since 1900, month 0..11, day 1..31,
// hours, minutes, seconds.
struct os_calendar_time {
    int year_since_1900, month, day, hour, minute, second;
};
void os_local_time(os_calendar_time& out);
