// The column titles of a result file, made and taken apart by the one pair
// of functions that the engine, the readers and the tools share.
#include "vocabulary/result_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quelt {
namespace {

TEST(ColumnTitle, EveryKindOfTheTableIsReadBackAsMade) {
    struct TPlace {
        std::string_view Address, SY;
    };
    for (const TPlace place : {TPlace{"10", "X"}, TPlace{"1234", "XY"}, TPlace{"7", ""}}) {
        for (int kind = 0; kind < kValueKinds; ++kind) {
            const std::string title = ColumnTitle(place.Address, place.SY, kind);
            TColumnTitle parsed;
            ASSERT_TRUE(ParseColumnTitle(title, parsed)) << title;
            EXPECT_EQ(parsed.Address, place.Address) << title;
            EXPECT_EQ(parsed.SY, place.SY) << title;
            EXPECT_EQ(parsed.Kind, kind) << title;
        }
    }
    EXPECT_EQ(ColumnTitle("10", "X", KindByName("UTOL")), "ADR:10 SY:X UTOL");
    EXPECT_EQ(FeatureTitle("10", ""), "ADR:10 SY:");
}

TEST(ColumnTitle, OtherTitlesNameNoFeature) {
    for (const std::string_view title :
         {"Comment", "File Name", "ADR:10 SY:X", "ADR:10 SY:X act", "ADR:10 SY:X ACT ",
          "ADR:10 X ACT", "adr:10 SY:X ACT", "ADR:10 SY:X ACTUAL", "ADR: ACT", ""}) {
        TColumnTitle parsed;
        EXPECT_FALSE(ParseColumnTitle(title, parsed)) << title;
    }
}

TEST(ResultLayout, ErrorRowIsThePrefixAndTheName) {
    EXPECT_EQ(ErrorRowText("part3.dat"), "Error in processing header for part3.dat");
    EXPECT_EQ(kFileNameTitle, "File Name");
}

}  // namespace
}  // namespace quelt
