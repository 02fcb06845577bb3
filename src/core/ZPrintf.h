#ifndef VORNAK_CORE_ZPRINTF_H
#define VORNAK_CORE_ZPRINTF_H

// Checks the arguments of our printf-style functions against their format.
// GCC checks the format the C library of every platform reads (gnu_printf:
// MinGW's msvcrt form knows no %zu); clang knows only the name printf.
#if defined(__clang__)
#define Z_PRINTF_FORMAT(formatArgument, firstChecked) __attribute__((format(printf, formatArgument, firstChecked)))
#else
#define Z_PRINTF_FORMAT(formatArgument, firstChecked) __attribute__((format(gnu_printf, formatArgument, firstChecked)))
#endif

#endif
