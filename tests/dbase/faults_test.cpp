// A file call that fails anywhere inside append_blank, write_record or
// write_memo: the table still opens, its count matches the records it holds,
// and every record that was there reads back as it was, memo text included.
// Each operation runs once for every single call of every kind that it
// makes, that call failing.
#include <functional>

#include "dbase/dbf.h"
#include "tests/dbase/dbf_test_support.h"
#include "tests/support/file_faults.h"

namespace velkor {
namespace {

// The one test here runs a list of operations against damaged file access and judges what is left
// on disk. make_base builds a three-record table once per operation and keeps its bytes. Each
// round puts those bytes back, opens and prepares a new object with the usual file calls, and
// swaps in the faulty ones around the tested call alone. After that object is gone, check_table
// opens the files afresh and either confirms the finished work or compares everything with the
// kept bytes.
constexpr int note = 4;

// One row of the test. Since check_done gets a different object from the one that prepare and run
// share, it sees only what reached the files.
struct operation {
    const char* what;
    bool memo_texts;                      // the base records have memo texts
    std::function<void(dbf&)> prepare;    // before the faults: moves and locks
    std::function<int(dbf&)> run;         // the call under test
    std::function<void(dbf&)> check_done; // on a fresh object, after success
};

class Faults : public test::DbfTest {
protected:
    // The memo texts are kept beside the file bytes because a record holds only the block number
    // of its text.
    struct base_table {
        std::string table, memo;
        std::vector<std::string> texts;  // memo text per record
    };

    base_table make_base(bool memo_texts) {
        const std::string p = create("f.dbf", test::memo_fields());
        base_table base;
        // The lengths matter to the memo cases: with its two end bytes, "first text" takes 12
        // bytes of one 512-byte block, and the 700 letters take 702 bytes, so two blocks.
        base.texts = memo_texts ? std::vector<std::string>{"first text", std::string(700, 's'), ""}
                                : std::vector<std::string>{"", "", ""};
        dbf table(p.c_str());
        EXPECT_EQ(table.open(1), 1);
        append_rows(table, {{"one", "1", "20240101", "y", base.texts[0]},
                            {"two", "2", "20240202", "n", base.texts[1]},
                            {"three", "3", "", "", base.texts[2]}});
        // Closed before the files are read, so the kept bytes are those of a finished table.
        table.close();
        base.table = file_bytes("f.dbf");
        base.memo = file_bytes("f.dbt");
        return base;
    }

    // What a fresh object finds after the operation.
    void check_table(const base_table& base, const operation& op, int result) {
        const std::string p = path("f.dbf");
        dbf table(p.c_str());
        ASSERT_EQ(table.open(0), 1);
        const std::string bytes = file_bytes("f.dbf");
        const auto hl = static_cast<std::size_t>(table.header.header_length);
        const auto rl = static_cast<std::size_t>(table.record_length());
        const std::int32_t count = table.record_count();
        EXPECT_TRUE(count == 3 || count == 4) << count;
        // The division drops a partly written record: three and a half records satisfy a count of
        // 3 but not of 4. Surplus bytes after the counted records are allowed.
        EXPECT_GE((bytes.size() - hl) / rl, static_cast<std::size_t>(count))
            << "the header counts a record the file lacks";
        // A nonzero result, even in a round with a fault, must mean that the work is complete.
        if (result) {
            op.check_done(table);
            return;
        }
        // A count of 4 is acceptable only from an append that reported success.
        EXPECT_EQ(count, 3);
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            const std::size_t at = hl + static_cast<std::size_t>(k - 1) * rl;
            EXPECT_EQ(bytes.substr(at, rl), base.table.substr(at, rl));
            table.go_to(k);
            // Equal record bytes are not enough: the block number could be unchanged while the
            // text in that block was overwritten.
            EXPECT_EQ(table.read_memo(table.field_text(note)), base.texts[static_cast<std::size_t>(k - 1)]);
        }
    }
};

TEST_F(Faults, AFailedCallLeavesTheRecordsAsTheyWere) {
    // Makes the prepare step for record k. The inner function copies k because it is called after
    // this one has returned.
    const auto locked_record = [](int k) {
        return [k](dbf& t) {
            t.go_to(k);
            ASSERT_EQ(t.lock_record(), 1);
        };
    };
    const operation operations[] = {
        {"append_blank", true, [](dbf& t) { ASSERT_EQ(t.lock_file(), 1); }, [](dbf& t) { return t.append_blank(); },
         [](dbf& t) {
             EXPECT_EQ(t.record_count(), 4);
             t.go_to(4);
             EXPECT_EQ(t.record_number(), 4);
             EXPECT_STREQ(t.field_text(0), "          ");
         }},
        {"write_record", true,
         [](dbf& t) {
             t.go_to(2);
             ASSERT_EQ(t.lock_record(), 1);
             // This changes the record in memory only; the file is written inside run, where the
             // faults count.
             t.put_field(0, "changed");
         },
         [](dbf& t) { return t.write_record(); },
         [](dbf& t) {
             t.go_to(2);
             EXPECT_STREQ(t.field_text(0), "changed   ");
         }},
        {"write_memo into a new memo file", false, locked_record(1),
         [](dbf& t) { return t.write_memo(note, "new text"); },
         [](dbf& t) {
             t.go_to(1);
             EXPECT_STREQ(t.read_memo(t.field_text(note)), "new text");
         }},
        {"write_memo for a record without a text", true, locked_record(3),
         [](dbf& t) { return t.write_memo(note, "new text"); },
         [](dbf& t) {
             t.go_to(3);
             EXPECT_STREQ(t.read_memo(t.field_text(note)), "new text");
         }},
        {"write_memo in place", true, locked_record(1), [](dbf& t) { return t.write_memo(note, "short"); },
         [](dbf& t) {
             // The 5 letters fit in the block that "first text" already has.
             t.go_to(1);
             EXPECT_STREQ(t.read_memo(t.field_text(note)), "short");
         }},
        {"write_memo into fresh blocks", true, locked_record(1),
         [](dbf& t) { return t.write_memo(note, std::string(600, 'n').c_str()); },
         [](dbf& t) {
             // 600 letters and two end bytes need two blocks where the old text had one. Record 2
             // is read as well because its text lies right behind the old block and would be hit
             // by growth in place.
             t.go_to(1);
             EXPECT_EQ(std::string(t.read_memo(t.field_text(note))), std::string(600, 'n'));
             t.go_to(2);
             EXPECT_EQ(std::string(t.read_memo(t.field_text(note))), std::string(700, 's'));
         }},
    };
    using countdown = platform::faulty_file_system::countdown;
    // Pointers to members let one loop set and read whichever counter is being tried.
    const std::pair<const char*, countdown platform::faulty_file_system::*> kinds[] = {
        {"read", &platform::faulty_file_system::reads},
        {"write", &platform::faulty_file_system::writes},
        {"seek", &platform::faulty_file_system::seeks},
        {"lock", &platform::faulty_file_system::locks},
    };
    for (const auto& op : operations) {
        const base_table base = make_base(op.memo_texts);
        for (const auto& [kind, member] : kinds) {
            // No upper limit is known beforehand. An operation with three writes fails at n = 1, 2
            // and 3; at n = 4 nothing fails and the loop ends.
            for (int n = 1;; ++n) {
                SCOPED_TRACE(testing::Message() << op.what << ", " << kind << " call " << n << " fails");
                // The previous round may have changed either file, so both are put back.
                put_file("f.dbf", base.table);
                put_file("f.dbt", base.memo);
                int result = 0;
                int failures = 0;
                {
                    const std::string p = path("f.dbf");
                    dbf table(p.c_str());
                    ASSERT_EQ(table.open(1), 1);
                    op.prepare(table);
                    // Created after open and prepare, so call 1 is the first one that run itself
                    // makes.
                    platform::faulty_file_system faults;
                    (faults.*member).fail_at = n;
                    {
                        platform::scoped_file_system use(faults);
                        result = op.run(table);
                    }
                    failures = (faults.*member).failures;
                    // A write that did not happen is never reported as done.
                    if (failures && kind == std::string("write")) {
                        // Only writes are held to this; a failed read, seek or lock may still end
                        // in success.
                        EXPECT_EQ(result, 0);
                    }
                    if (result && op.what == std::string("append_blank")) {
                        EXPECT_EQ(table.record_number(), 4);  // also when the re-read failed
                        EXPECT_STREQ(table.field_text(0), "          ");
                    }
                }
                // Called outside the block above, when the tested object has already been
                // destroyed.
                check_table(base, op, result);
                if (failures == 0) {
                    // The round without a fault also proves that the operation works at all from
                    // this base.
                    EXPECT_EQ(result, 1) << "without a fault";
                    break;
                }
            }
        }
    }
}

}  // namespace
}  // namespace velkor
