// The validator against the built pack (valid) and against copies of it with one fault each:
// every fault must be reported, named by file and message, and the command line must fail.
#include <cstdlib>
#include <functional>
#include <map>

#include "ToolsTestSupport.h"
#include "vestara-content/Validator.h"

namespace vestara::content {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// One copy of the built pack and server tree for the whole suite; each case breaks one file and
// puts it back afterwards.
class ValidatorTest : public ::testing::Test {
protected:
    // The tree is copied once for the suite into pack/ and server/ under one folder, which is the
    // root the validator is given. Working on a copy keeps the faults out of the built output.
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        fs::copy(VESTARA_CONTENT, dir_->Path() / "pack", fs::copy_options::recursive);
        fs::copy(VESTARA_SERVER_ROOT_DIR, dir_->Path() / "server", fs::copy_options::recursive);
    }
    static void TearDownTestSuite() {
        // Deleting the TempDir also removes the copied tree from disk.
        delete dir_;
        dir_ = nullptr;
    }

    // The validator's report, one "file: record: message" line per problem.
    static std::string Validate() {
        // A fresh report for each call, so problems found for one fault cannot show up in the text
        // checked for the next.
        Report report;
        Validator(dir_->Path()).Run(report);
        return report.Text();
    }

    // Static because GoogleTest makes a new fixture object for each test, while the copied tree
    // has to outlive them all. Tests therefore see each other's files, and each must restore what
    // it changes.
    static TempDir* dir_;
};
TempDir* ValidatorTest::dir_ = nullptr;

// The baseline for the fault tests: the untouched copy gives an empty report, so a message seen
// later comes from the fault put in.
TEST_F(ValidatorTest, TheBuiltPackIsValid) {
    std::string problems = Validate();
    EXPECT_TRUE(problems.empty()) << problems;
}

// Applies one fault of tests/data/content/faults.json, validates, and restores the file.
TEST_F(ValidatorTest, EveryFaultIsNamed) {
    Json table = testing::ReadJsonFile(fs::path(VESTARA_TEST_DATA) / "content/faults.json");
    ASSERT_TRUE(table.contains("faults"));
    for (const auto& fault : table["faults"]) {
        std::string name = fault["name"].get<std::string>();
        fs::path file = dir_->Path() / fault["file"].get<std::string>();
        // The exact bytes are kept, so restoring does not depend on how Dump formats JSON.
        auto original = ReadFile(file);
        ASSERT_TRUE(original) << name << ": no file " << file;
        // The ways to break a file are tried in this order: delete it, replace its text, overwrite
        // it with another file of the tree, or edit the JSON value at "pointer". The first that
        // applies wins.
        if (fault.value("delete", false)) {
            fs::remove(file);
        } else if (fault.contains("text")) {
            ASSERT_TRUE(WriteFile(file, fault["text"].get<std::string>()));
        } else if (fault.contains("copy")) {
            auto other = ReadFile(dir_->Path() / fault["copy"].get<std::string>());
            ASSERT_TRUE(other) << name;
            ASSERT_TRUE(WriteFile(file, *other));
        } else {
            Json j = Json::parse(*original);
            Json::json_pointer ptr(fault["pointer"].get<std::string>());
            if (fault.value("remove", false)) {
                // The reference points into j, so erasing here changes the document itself. The
                // last pointer token is text: "/tasks/3" has the parent "/tasks" and the token
                // "3", which an array needs as a number and an object takes as a key.
                Json& parent = j[ptr.parent_pointer()];
                if (parent.is_array()) parent.erase(static_cast<size_t>(std::stoul(ptr.back())));
                else parent.erase(ptr.back());
            } else {
                // Indexing by pointer creates a missing object member, so a fault can add a field
                // as well as change one.
                j[ptr] = fault["value"];
            }
            ASSERT_TRUE(WriteFile(file, Dump(j)));
        }
        std::string text = Validate();
        // EXPECT rather than ASSERT: after a missing message the loop still goes on to restore the
        // file and try the other faults.
        EXPECT_NE(text.find(fault["expect"].get<std::string>()), std::string::npos)
            << name << ": expected \"" << fault["expect"].get<std::string>() << "\" in:\n" << text;
        ASSERT_TRUE(WriteFile(file, *original));
    }
    std::string after = Validate();
    EXPECT_TRUE(after.empty()) << "restoring the faults left:\n" << after;
}

// Faults inside texts that are themselves JSON strings (published values).
TEST_F(ValidatorTest, EventCatalogueFaultsAreNamed) {
    fs::path file = dir_->Path() / "server/scenarios/full.json";
    auto original = ReadFile(file);
    ASSERT_TRUE(original);
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* expect;
    };
    // The two tiers of the first case cover ranks 1 to 100 without a gap, so their number is what
    // is wrong with them.
    const Case cases[] = {
        {"two tiers", [](Json& m) { m["current"][0]["rewards"] = Json::parse(R"([{"from":1,"to":1},{"from":2,"to":100}])"); }, "needs at least three reward tiers"},
        {"gap in the ranks", [](Json& m) { m["current"][0]["rewards"][1]["from"] = 3; }, "cover ranks from 1 without gaps"},
        {"topic without event tasks", [](Json& m) { m["current"][0]["topic_id"] = 2; }, "topic 2 has no event task"},
        {"no countries", [](Json& m) { m["current"][1]["countries"] = Json::array(); }, "countries is empty"},
        {"unknown topic", [](Json& m) { m["next"][0]["topic_id"] = 777; }, "topic 777 is not in topics.json"},
    };
    for (const auto& c : cases) {
        // Each case starts again from the original text, so changes do not pile up and one restore
        // after the loop is enough.
        Json scen = Json::parse(*original);
        // The parameter is a string that holds JSON, so it is parsed a second time, changed, and
        // dumped back into a string.
        Json mode = Json::parse(scen["parameters"]["event_mode_ver3"].get<std::string>());
        c.change(mode);
        scen["parameters"]["event_mode_ver3"] = Dump(mode);
        ASSERT_TRUE(WriteFile(file, Dump(scen)));
        std::string text = Validate();
        EXPECT_NE(text.find(c.expect), std::string::npos) << c.name << ": expected \"" << c.expect << "\" in:\n" << text;
    }
    ASSERT_TRUE(WriteFile(file, *original));
}

// The command line names the fault on standard output and exits with a failure.
TEST_F(ValidatorTest, CommandLineFailsOnAFault) {
    fs::path file = dir_->Path() / "pack/text/sample_names.json";
    auto original = ReadFile(file);
    ASSERT_TRUE(original);
    ASSERT_TRUE(WriteFile(file, "[\"Only One\"]"));
    fs::path out = dir_->Path() / "validate.txt";
    std::string cmd = std::string("\"") + VESTARA_CONTENT_TOOL + "\" validate \"" + dir_->Path().string() + "\" > \"" +
                      out.string() + "\" 2>/dev/null";
    int status = std::system(cmd.c_str());
    // Restored before any check of the result, so a failed assertion below cannot leave the broken
    // file to later tests.
    ASSERT_TRUE(WriteFile(file, *original));
    EXPECT_NE(status, 0);
    auto text = ReadFile(out);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("text/sample_names.json: holds 1 names; competitors need exactly 200"), std::string::npos) << *text;

    // The second run, on the restored tree, must succeed. This shows that the failure above came
    // from the fault and not from a tool that cannot start.
    status = std::system((std::string("\"") + VESTARA_CONTENT_TOOL + "\" validate \"" + dir_->Path().string() + "\" > /dev/null 2>&1").c_str());
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace vestara::content
