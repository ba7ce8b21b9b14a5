// Which entry and exit reports of a checkpoint or sphere the server believes.
#include <gtest/gtest.h>

#include <limits>

#include "world/zone.h"

namespace
{
// One report as the server would get it, with the verdict it must reach. The sphere's centre is
// not part of a case; the test body fixes it at (0, 0, 10).
struct SReportCase
{
    const char* szName;
    float fRadius;
    CVector vecPlayer;
    bool bEntered;
    bool bAccepted;
};

// NaN compares false with everything, so a leave check that merely negates the enter check would
// accept both leave reports. The table wants all four NaN rows refused.
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// Radius 5 around (0, 0, 10): (3, 4, 10) lies exactly on the edge, which
// counts as inside; (3, 4, 11) lies just outside.
const SReportCase CASES[] = {
    {"EnteredOnTheEdge", 5.0f, CVector(3, 4, 10), true, true},
    {"EnteredFromOutside", 5.0f, CVector(3, 4, 11), true, false},
    {"LeftFromOutside", 5.0f, CVector(3, 4, 11), false, true},
    {"LeftOnTheEdge", 5.0f, CVector(3, 4, 10), false, false},
    {"EnteredAtTheCentre", 5.0f, CVector(0, 0, 10), true, true},
    {"NanRadiusEnteredOnTheEdge", NOT_A_NUMBER, CVector(3, 4, 10), true, false},
    {"NanRadiusEnteredFromOutside", NOT_A_NUMBER, CVector(3, 4, 11), true, false},
    {"NanRadiusLeftFromOutside", NOT_A_NUMBER, CVector(3, 4, 11), false, false},
    {"NanRadiusLeftOnTheEdge", NOT_A_NUMBER, CVector(3, 4, 10), false, false},
};

class ZoneReports : public testing::TestWithParam<SReportCase>
{
};
}

TEST_P(ZoneReports, AreBelievedOnlyWhenThePlayerStandsWhereTheReportSays)
{
    const SReportCase& c = GetParam();
    // Squared distances are 25 and 26 against 25.
    EXPECT_EQ(ZoneRules::AcceptsReport(CVector(0, 0, 10), c.fRadius, c.vecPlayer, c.bEntered), c.bAccepted);
}

// Names become part of the test names, so they must be unique and hold letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ZoneReports, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<SReportCase>& info) { return info.param.szName; });
