// Velkor: the whole public library API in one header.
#pragma once

#include "platform/codepage.h"
#include "platform/w1250.h"
#include "text/hun_case.h"
#include "text/settings.h"
#include "text/utf8_decode.h"
#include "archive/arc_command.h"
#include "archive/arc_format.h"
#include "platform/error_box.h"
#include "platform/temp_file.h"
