#include "viewer/layout_strip.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// A big document's pass runs in chunks: every split must give the pass over
// the whole, whatever the chunks cut (comments, a '>' and its line break,
// the character after a "-->").
TEST(LayoutStrip, ChunksGiveThePassOverTheWhole) {
    const std::vector<std::string> pieces = {"<a>", "</a>", ">\n", ">\r\n", ">\t", "> ", "\n", "  ", "\t", "x",
                                             "y z", "<", ">", "!", "-", "<!--", "-->", "<!-->", "--->", "<!---->",
                                             "<!-- c -->", "<b/>", "<!"};
    std::uint32_t state = 2024;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (std::uint32_t k = 1 + next(120); k > 0; --k) text += pieces[next(static_cast<std::uint32_t>(pieces.size()))];
        std::string whole(text.size() + 2, '#');
        const std::size_t length = strip_layout(text.c_str(), whole.data());
        whole.resize(length);
        for (const std::size_t chunks : {1, 2, 5, 13}) {
            std::string in_place = text;
            const std::size_t n = strip_layout_in_place(in_place.data(), in_place.size(), chunks);
            ASSERT_EQ(in_place.substr(0, n), whole) << chunks << " chunks of [" << text << "]";
            ASSERT_EQ(in_place[n], '\0');
        }
    }
}

}  // namespace
}  // namespace velkor
