// Velkor: the whole public library API in one header.
#pragma once

#include "fileio/files.h"
#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/file.h"
#include "platform/file_constants.h"
#include "platform/file_faults.h"
#include "platform/w1250.h"
#include "text/hun_case.h"
#include "text/settings.h"
#include "text/utf8_decode.h"
