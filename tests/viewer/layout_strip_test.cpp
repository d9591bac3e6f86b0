#include "viewer/layout_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velkor {
namespace {

TEST(LayoutStrip, DropsLayoutAfterLineEndsAndComments) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<a>\n  <b>x y</b>\n</a>", "<a><b>x y</b></a>"},
        {"<a>\r\n\thello world</a>", "<a>helloworld</a>"},
        {"<a> \n<b/>", "<a> \n<b/>"},
        {"<a><!-- c -->\n<b/>", "<a>\n<b/>"},
        {"<!--x-->", ""},
        // The character after "-->" is taken as it is: a '<' there does not
        // end drop mode, and a second comment right after stays.
        {"<a>\n<!--c--><b> x</b>", "<a><b>x</b>"},
        {"<a><!--1--><!--2-->t</a>", "<a><!--2-->t</a>"},
        {"<a><!-- x", "<a><!-- x"},
    };
    for (const auto& [in, out] : cases) {
        std::string buffer(in.size() + 2, '#');
        EXPECT_EQ(strip_layout(in.c_str(), buffer.data()), out.size()) << in;
        EXPECT_EQ(std::string(buffer.c_str()), out) << in;
        std::string in_place = in;
        strip_layout(in_place.data(), in_place.data());
        EXPECT_EQ(std::string(in_place.c_str()), out) << in;
    }
}

}  // namespace
}  // namespace velkor
