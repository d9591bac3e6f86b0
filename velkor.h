// Velkor: the whole public library API in one header.
#pragma once

#include "fileio/files.h"
#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/file.h"
#include "platform/file_constants.h"
#include "platform/w1250.h"
#include "text/hun_case.h"
#include "text/settings.h"
#include "text/utf8_decode.h"
#include "viewer/memory_outline.h"
#include "viewer/outline_builder.h"
#include "viewer/outline_listing.h"
#include "viewer/outline_sink.h"
#include "viewer/tree_search.h"
