// A config file made in the Configuration form drives a batch run: through
// the batch run of the Process form and through quelt-extract, with the
// columns in the form's list order.

#include <filesystem>

#include "batch_driver.h"
#include "config_form_fixture.h"
#include "tests/support/run_program.h"

namespace quelt::config_test {
namespace {

// Every row carries an address, a name, a symbol and measured values, except that the FLANGE Z row
// leaves its address blank. That row still belongs to address 20: its 12.004 and 0.004 come out
// under ADR:20 SY:Z in kResult.
constexpr std::string_view kPart1 =
    "MEASUREMENT REPORT   PART 4711-A\r\n"
    "ADR|NAME                SY     ACTUAL    NOMINAL    UTOL    LTOL     DEV     EXC\r\n"
    "  10BORE 1              X      25.012     25.000   0.020  -0.020   0.012\r\n"
    "  10BORE 1              Y      40.003     40.000   0.020  -0.020   0.003\r\n"
    "  20FLANGE              D      80.110     80.000   0.150  -0.150   0.110\r\n"
    "    FLANGE              Z      12.004     12.000   0.010  -0.010   0.004\r\n"
    "  30RADIUS              R       5.020      5.000   0.050  -0.050   0.020\r\n";
// 30 R is missing; the DEV field of 10 X is blank.
constexpr std::string_view kPart2 =
    "MEASUREMENT REPORT   PART 4711-B\r\n"
    "ADR|NAME                SY     ACTUAL    NOMINAL    UTOL    LTOL     DEV     EXC\r\n"
    "  10BORE 1              X      24.991     25.000   0.020  -0.020               1\r\n"
    "  20FLANGE              D      79.950     80.000   0.150  -0.150  -0.050\r\n"
    "    FLANGE              Z      11.998     12.000   0.010  -0.010  -0.002\r\n";

// The entries stand in list order, by address and then by symbol, not in the order MakeConfig
// types them. The second line is their count. In the 10 X entry the first, second and fifth marks
// are set, for the actual value, the nominal value and the deviation.
constexpr std::string_view kConfigMade =
    "Bore, flange and radius of part 4711\r\n"
    "4\r\n"
    "  10\tX\tX\tX\t \t \tX\t \r\n"
    "  20\tD\tX\t \t \t \t \t \r\n"
    "  20\tZ\tX\t \t \t \tX\t \r\n"
    "  30\tR\tX\t \t \t \t \t \r\n";

// Each marked value of kConfigMade becomes one column, so the four entries give seven after the
// file name. In the part2 row a blank field and a missing row come out differently: the blank DEV
// of 10 X is empty between its commas, while the absent 30 R leaves a single space.
constexpr std::string_view kResult =
    "File Name,ADR:10 SY:X ACT,ADR:10 SY:X NOM,ADR:10 SY:X DEV,ADR:20 SY:D ACT,"
    "ADR:20 SY:Z ACT,ADR:20 SY:Z DEV,ADR:30 SY:R ACT\r\n"
    "part1.dat,25.012,25.000,0.012,80.110,12.004,0.004,5.020\r\n"
    "part2.dat,24.991,25.000,,79.950,11.998,-0.002, \r\n";

class MadeConfigTest : public ConfigFormFixture {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without its data folder.
        ASSERT_TRUE(std::filesystem::create_directory(dir.Path() / "data"));
        Put("data/part1.dat", kPart1);
        Put("data/part2.dat", kPart2);
    }

    // The user types the entries in any order and saves under a new name.
    std::string MakeConfig() {
        const std::string path = Path("made.cfg");
        RunForm([&] {
            Type(res::kConfigDescription, "Bore, flange and radius of part 4711");
            // 30 comes first and 20 Z before 20 D, so kConfigMade can match only if the form sorts
            // its entries.
            EnterEntry("30", "R", {kActual});
            EnterEntry("20", "Z", {kActual, kDeviation});
            EnterEntry("10", "X", {kActual, kNominal, kDeviation});
            EnterEntry("20", "D", {kActual});
            // The form has no file name yet, so a plain Save asks for one. The answer has to be
            // scripted before the command is dispatched.
            services.ExpectFileSave(kSaveRequest, {path});
            form.Dispatch(res::kCmFileSave);
            form.Dispatch(res::kCmConfigExit);  // saved: closing asks nothing
            EXPECT_FALSE(testing::IsShown(form.Window()));
        });
        EXPECT_EQ(services.PendingExpectations(), 0u);
        return path;
    }
};

TEST_F(MadeConfigTest, RunsInTheBatchRunOfTheProcessForm) {
    const std::string config = MakeConfig();
    // Stopping here keeps a wrongly written config from showing up as a fault of the batch run.
    ASSERT_EQ(ReadBytes(config), kConfigMade);
    const std::string result = Path("result.txt");
    const TBatchResult run = RunBatch(config, result, Path("data/*.dat"));
    EXPECT_TRUE(run.Completed) << run.Log;
    EXPECT_EQ(ReadBytes(result), kResult);
}

#ifdef QUELT_EXTRACT_BIN
TEST_F(MadeConfigTest, RunsInTheCommandLineTool) {
    const std::string config = MakeConfig();
    ASSERT_EQ(ReadBytes(config), kConfigMade);
    const std::string result = Path("result.txt");
    const testing_support::TProgramRun tool = testing_support::RunProgram(
        {QUELT_EXTRACT_BIN, "--quiet", config, result, Path("data/*.dat")}, {}, 30);
    EXPECT_EQ(tool.Code, 0) << tool.Err;
    // The tool is held to the same bytes as the Process form, so a change to the output format has
    // to reach both.
    EXPECT_EQ(ReadBytes(result), kResult);
}
#endif

}  // namespace
}  // namespace quelt::config_test
