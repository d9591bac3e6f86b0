// OEM/ANSI conversion and ANSI case: the system's own functions.
#include <windows.h>

#include "platform/codepage.h"

namespace velkor::platform {

void oem_to_ansi(const char* source, char* destination) { OemToCharA(source, destination); }

void ansi_to_oem(const char* source, char* destination) { CharToOemA(source, destination); }

char* ansi_upper(char* text) { return CharUpperA(text); }

char* ansi_lower(char* text) { return CharLowerA(text); }

}  // namespace velkor::platform
