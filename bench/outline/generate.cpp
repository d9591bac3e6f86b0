// Writes the benchmark documents, the same bytes on every run:
//   outline_generate records FILE [MEGABYTES]  record-style, UTF-8, 8 levels deep
//   outline_generate siblings FILE [COUNT]     one root with COUNT self-closing children
//   outline_generate deep FILE [CHAINS DEPTH]  CHAINS chains of DEPTH nested elements
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A small linear congruential generator: the documents must not change
// between runs or machines.
struct random_numbers {
    // A fixed start value, so each new generator yields the same series.
    unsigned long long state = 20261220;
    unsigned next(unsigned bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the top 31 bits are
        // used. The result is 0 to bound - 1, and bound must not be zero.
        return static_cast<unsigned>((state >> 33) % bound);
    }
};

// These bytes go into the document unchanged and its prolog declares utf-8, so the literals must
// be compiled as UTF-8.
const char* const family_names[] = {"Kovács", "Szabó", "Tóth", "Horváth", "Nagy", "Kiss", "Molnár", "Varga",
                                    "Fűzfa", "Őri", "Szőke", "Bíró", "Gönczy", "Ürögdi"};
const char* const given_names[] = {"Ödön", "Győző", "Erzsébet", "Júlia", "Lőrinc", "Tünde", "Zsófia", "Ágnes",
                                   "Benedek", "Csaba", "Dóra", "Előd"};
const char* const towns[] = {"Győr", "Pécs", "Szeged", "Debrecen", "Nyíregyháza", "Kőszeg", "Sümeg", "Ózd",
                             "Füzesabony", "Hódmezővásárhely"};
const char* const streets[] = {"Fő utca", "Rákóczi út", "Kossuth Lajos utca", "Petőfi tér", "Béke utca",
                               "Szőlőhegy dűlő"};

// N comes from the array itself, so a list can grow without a count to update; the records then
// change, as the same draws pick other names.
template <std::size_t N>
const char* pick(random_numbers& r, const char* const (&names)[N]) {
    return names[r.next(N)];
}

void records(std::FILE* out, double megabytes) {
    // Megabytes of 1,048,576 bytes, fractions allowed: 0.5 gives a limit of 524,288.
    const auto limit = static_cast<long long>(megabytes * 1024 * 1024);
    random_numbers r;
    std::string chunk;
    long long written = 0;
    chunk += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Ügyfélnyilvántartás, generált próbaadatok -->\n"
             "<nyilvantartas verzio=\"2\">\n";
    // The size is tested before each record and counts the text not yet written out, so the file
    // passes the limit by at most one record and the closing tag. A limit of 0 leaves a root
    // without records.
    for (long long id = 1; written + static_cast<long long>(chunk.size()) < limit; ++id) {
        // snprintf cuts at 511 bytes, which would drop closing tags, so longer templates or names
        // need a larger buffer; accented letters take two bytes each.
        char line[512];
        // Years run from 1930 to 2009, and days stop at 28 so that the date exists in every month.
        std::snprintf(line, sizeof line,
                      "  <ugyfel azonosito=\"%lld\" statusz=\"%s\">\n"
                      "    <nev>%s %s</nev>\n"
                      "    <szuletes>%u-%02u-%02u</szuletes>\n"
                      "    <lakcim tipus=\"allando\">\n"
                      "      <telepules>%s</telepules>\n"
                      "      <kozterulet>%s %u.</kozterulet>\n",
                      id, r.next(5) ? "aktív" : "szünetel", pick(r, family_names), pick(r, given_names),
                      1930 + r.next(80), 1 + r.next(12), 1 + r.next(28), pick(r, towns), pick(r, streets),
                      1 + r.next(120));
        chunk += line;
        // Some addresses go down to the door bell's label: levels 4 to 8.
        if (r.next(3) == 0) {
            std::snprintf(line, sizeof line,
                          "      <epulet jel=\"%c\">\n"
                          "        <emelet szam=\"%u\">\n"
                          "          <ajto>\n"
                          "            <csengo>\n"
                          "              <felirat>%u</felirat>\n"
                          "            </csengo>\n"
                          "          </ajto>\n"
                          "        </emelet>\n"
                          "      </epulet>\n",
                          'A' + r.next(4), r.next(10), 1 + r.next(40));
            chunk += line;
        }
        // The address is closed only here, so that the optional building block above nests inside
        // it.
        chunk += "    </lakcim>\n    <szamlak>\n";
        // Drawn once, before the loop: 0 to 3 bills, and with 0 the szamlak element holds only
        // white space.
        const unsigned bills = r.next(4);
        for (unsigned b = 0; b < bills; ++b) {
            std::snprintf(line, sizeof line,
                          "      <szamla sorszam=\"%lld/%u\">\n"
                          "        <osszeg penznem=\"HUF\">%u</osszeg>\n"
                          "        <megjegyzes>Fizetés %s, határidő %u nap.</megjegyzes>\n"
                          "        <rendezve/>\n"
                          "      </szamla>\n",
                          id, b + 1, 1000 + r.next(500000), r.next(2) ? "átutalással" : "készpénzben",
                          8 + r.next(23));
            chunk += line;
        }
        chunk += "    </szamlak>\n  </ugyfel>\n";
        // Text is written out in pieces of just over 1 MiB, so memory use does not grow with the
        // document. The size must be added to written before the clear, or the limit test would
        // lose it.
        if (chunk.size() > (1u << 20)) {
            std::fwrite(chunk.data(), 1, chunk.size(), out);
            written += static_cast<long long>(chunk.size());
            chunk.clear();
        }
    }
    chunk += "</nyilvantartas>\n";
    std::fwrite(chunk.data(), 1, chunk.size(), out);
}

void siblings(std::FILE* out, long long count) {
    std::string chunk = "<?xml version=\"1.0\"?>\n<lista>\n";
    // Codes count from 0: a count of 3 gives kod 0, 1 and 2, and a count of 0 an empty lista.
    for (long long k = 0; k < count; ++k) {
        chunk += "  <tetel kod=\"" + std::to_string(k) + "\"/>\n";
        if (chunk.size() > (1u << 20)) {
            std::fwrite(chunk.data(), 1, chunk.size(), out);
            chunk.clear();
        }
    }
    chunk += "</lista>\n";
    std::fwrite(chunk.data(), 1, chunk.size(), out);
}

// xmllint stops at a nesting depth of 2048 even with --huge, so the chains
// stay below it and the document is deep many times over. Each level has a
// name of its own, so every level's closing tag is looked up apart.
void deep(std::FILE* out, long long chains, long long depth) {
    std::string chunk = "<?xml version=\"1.0\"?>\n<melyseg>\n";
    for (long long c = 0; c < chains; ++c) {
        // With a depth of 3 a chain reads szint0, szint1, szint2, the text, then the closing tags
        // from szint2 back to szint0. The root adds one level, so the default 2000 nests 2001
        // deep.
        for (long long d = 0; d < depth; ++d) chunk += "<szint" + std::to_string(d) + ">";
        chunk += "alja";
        // The test comes before the decrement, so the body sees depth - 1 down to 0.
        for (long long d = depth; d-- > 0;) chunk += "</szint" + std::to_string(d) + ">";
        chunk += "\n";
        // One write per chain; the first also carries the prolog and the root's opening tag.
        std::fwrite(chunk.data(), 1, chunk.size(), out);
        chunk.clear();
    }
    chunk += "</melyseg>\n";
    std::fwrite(chunk.data(), 1, chunk.size(), out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: outline_generate records|siblings|deep FILE [SIZE...]\n");
        return 2;
    }
    // Binary mode keeps each newline a single byte on Windows too.
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 2;
    }
    const std::string kind = argv[1];
    if (kind == "records")
        records(out, argc > 3 ? std::atof(argv[3]) : 100);
    else if (kind == "siblings")
        siblings(out, argc > 3 ? std::atoll(argv[3]) : 1000000);
    else if (kind == "deep")
        deep(out, argc > 3 ? std::atoll(argv[3]) : 500, argc > 4 ? std::atoll(argv[4]) : 2000);
    else {
        std::fprintf(stderr, "unknown kind %s\n", argv[1]);
        return 2;
    }
    // fclose writes out what stdio still buffers, so an error at that point gives exit status 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
