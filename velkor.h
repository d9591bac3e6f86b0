// Velkor: the whole public library API in one header.
#pragma once

#include "platform/codepage.h"
#include "platform/w1250.h"
#include "text/hun_case.h"
#include "text/number_words.h"
#include "text/picture.h"
#include "text/settings.h"
#include "text/utf8_decode.h"
#include "values/number.h"
#include "values/number_text.h"
#include "values/str.h"
