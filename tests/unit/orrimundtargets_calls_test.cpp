// OrrimundTargets through the stand-in host: the checks in their order and
// the help's table of them, the rule against its model for classes of x,
// scratch on every path.
#include "standin.h"
#include "survey_errors.h"
#include "survey_model.h"

#include <gtest/gtest.h>

namespace {

using standin::makeColumn;
using standin::makeScalar;

TEST(OrrimundTargets, ChecksInOrder)
{
    EXPECT_EQ(firstUnmetDesignError(targetsErrors()), "");
}

TEST(OrrimundTargets, HelpListsTheChecksInOrder)
{
    EXPECT_EQ(firstUnlistedDesignError(TESSALY_HELP_DIR "/OrrimundTargets.m", targetsErrors()), "");
}

// The sizes are whole and at most 20, so each of the four classes holds them exactly and one model
// answer serves them all. They sum to 27, so unit 4 would get 3 * 20 / 27, about 2.2, and goes to
// 1; the 2 left are shared over a sum of 7, which gives 2/7 to each size of 1 and 6/7 to the size
// of 3. A row goes in and a column must come out.
TEST(OrrimundTargets, TheRuleForEveryClassOfX)
{
    const std::vector<double> x = {1, 1, 1, 1, 20, 0, 3};
    const std::vector<mpq_class> want = modelExactTargets(x, 3);
    for (const mxClassID cls : {mxDOUBLE_CLASS, mxSINGLE_CLASS, mxUINT8_CLASS, mxINT64_CLASS}) {
        const auto result = standin::call(mexFunction, 1, {standin::makeConverted(cls, 1, 7, x), makeScalar(3)});
        ASSERT_FALSE(result.error) << result.error->text;
        const std::vector<double> got = standin::values<double>(result.outputs[0]);
        EXPECT_EQ(standin::dimensions(result.outputs[0].get()), (std::vector<int64_t>{7, 1}));
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_TRUE(modelTargetClose(got[i], want[i], 3)) << "class " << cls << ", unit " << i;
        EXPECT_EQ(got[4], 1);
        EXPECT_EQ(result.scratchHeld, 0u);
    }
    const auto empty = standin::call(mexFunction, 1, {makeColumn({}), makeScalar(0)});
    ASSERT_FALSE(empty.error);
    EXPECT_EQ(standin::dimensions(empty.outputs[0].get()), (std::vector<int64_t>{0, 1}));
}

// Refuses the first malloc, then the second and so on, until a call takes fewer than n blocks and
// succeeds. The limit of 20 keeps a call that fails for another reason from looping for ever.
TEST(OrrimundTargets, RefusedScratchEndsTheCall)
{
    int n = 1;
    for (;; ++n) {
        standin::failMallocAt(n);
        const auto result = standin::call(mexFunction, 1, {makeColumn({3, 1, 2, 9}), makeScalar(2)});
        standin::failMallocAt(0);
        if (!result.error) {
            EXPECT_EQ(result.scratchHeld, 0u);
            break;
        }
        EXPECT_EQ(result.error->id, "Korvel:Tessaly:NoMemory") << "malloc " << n;
        ASSERT_LT(n, 20);
    }
    // The loop must have seen at least two refusals.
    EXPECT_GT(n, 2);
}

}  // namespace
