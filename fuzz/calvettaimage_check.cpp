/*
 * Works out from the inputs alone what a CalvettaImage call must do, then compares the result with
 * it. The number of inputs picks the direction: one image is walked row by row into items, three
 * or four inputs are placed as items into an image. For the second, itemsError runs the rules in
 * order, and the helpers that read width and rows may be used only once it has accepted those two
 * scalars. The same rules give the pixel count with which the fuzz entry skips huge images and
 * bounds allocations.
 */
#include "calvettaimage_check.h"

#include "calvetta_model.h"
#include "fuzz_arrays.h"
#include "fuzz_check.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace {

using standin::Message;

// Compared with the error of a call whose numbers of inputs and outputs fit neither form.
const char *const callText = "CalvettaImage takes 1 input (img) and gives at most 3 outputs (locations, colors, width), "
                             "or takes 3 or 4 inputs (locations, colors, width, rows) and gives 1 output (img).";

// There is no check on i, so the number of inputs must be tested first. The call keeps ownership
// of the array.
const mxArray *input(const FuzzCall &call, size_t i) { return call.inputs[i].get(); }

// Logical arrays are asked for apart because they are not a numeric class. Complex arrays pass
// here, and the image form refuses them itself.
bool readable(const mxArray *a) { return (isNumericClass(mxGetClassID(a)) || mxIsLogical(a)) && !mxIsSparse(a); }

Message bad(const std::string &text) { return {"Korvel:Tessaly:BadInput", text}; }

// A real numeric scalar's whole value in [0, most], as the help reads it
// (a 64-bit class exactly), or nothing.
std::optional<double> wholeIn(const mxArray *a, double most)
{
    // The class test comes first, so a logical or char scalar is no whole number here, even though
    // logical arrays are accepted as locations and colors.
    if (!isNumericClass(mxGetClassID(a)) || mxIsComplex(a) || mxIsSparse(a) || mxGetNumberOfElements(a) != 1)
        return std::nullopt;
    double v;
    // The cast to double can round above 2^53, but the largest bound used is 2^31 - 1, so rounding
    // cannot bring a value that is too large into range.
    if (mxGetClassID(a) == mxUINT64_CLASS)
        v = static_cast<double>(*static_cast<const uint64_t *>(mxGetData(a)));
    else if (mxGetClassID(a) == mxINT64_CLASS)
        v = static_cast<double>(*static_cast<const int64_t *>(mxGetData(a)));
    else
        v = elementAsDouble(a, 0);
    // Written as a negated condition so that NaN, which fails every comparison, is refused too.
    // 2.5 fails because its floor is 2.
    if (!(v >= 0 && v <= most && std::floor(v) == v))
        return std::nullopt;
    return v;
}

// Dereferences without a test, so the width must already have passed its rule in itemsError.
double widthOf(const FuzzCall &call) { return *wholeIn(input(call, 2), 0x1p31 - 1); }

// Uses the rows input if there is one, otherwise the fewest rows that hold the highest cell. Width
// must be known to be at least 1, as it is the divisor.
int64_t rowsFor(const FuzzCall &call, size_t n)
{
    if (call.inputs.size() == 4)
        return static_cast<int64_t>(*wholeIn(input(call, 3), 0x1p31 - 1));
    // Starting at 0 gives an image of no rows when there are no items.
    int64_t highest = 0;
    for (size_t s = 0; s < n; ++s)
        highest = std::max<int64_t>(highest, calvetta_model::rounded(elementAsDouble(input(call, 0), s)));
    const int64_t w = static_cast<int64_t>(widthOf(call));
    // Division rounded up: a highest cell of 5 or 6 at width 2 gives 3 rows.
    return (highest + w - 1) / w;
}

// The first rule of the table the three-or-four-input call breaks.
std::optional<Message> itemsError(const FuzzCall &call)
{
    const mxArray *loc = input(call, 0), *col = input(call, 1);
    // An item is a row of locations. Only the first n elements are read, which are its first
    // column.
    const size_t n = mxGetM(loc);
    if (!readable(loc))
        return bad("locations must be a full numeric or logical array.");
    if (n > 0 && mxGetN(loc) == 0)
        return bad("locations must have at least one column.");
    if (!readable(col))
        return bad("colors must be a full numeric or logical array.");
    if (mxGetNumberOfElements(col) < n)
        return bad("colors must have at least as many elements as locations has rows.");
    // wholeIn lets 0 through, so it is refused here, before rowsFor divides by the width.
    const std::optional<double> w = wholeIn(input(call, 2), 0x1p31 - 1);
    if (!w || *w == 0)
        return bad("width must be a whole number from 1 to 2^31 - 1.");
    if (call.inputs.size() == 4 && !wholeIn(input(call, 3), 0x1p31 - 1))
        return bad("rows must be a whole number from 0 to 2^31 - 1.");
    const int64_t rows = rowsFor(call, n);
    // Multiplied as doubles, so the product cannot overflow an integer. Exactly 2^48 pixels still
    // pass.
    if (static_cast<double>(rows) * *w > 0x1p48)
        return bad("The image must have at most 2^48 pixels (rows * width).");
    // One copy for each of the two arrays that is not double, none without items. With single
    // locations and double colors, a refusal at 1 hits the copy and one at 2 the pixels.
    const int copies = (n > 0 && mxGetClassID(loc) != mxDOUBLE_CLASS) + (n > 0 && mxGetClassID(col) != mxDOUBLE_CLASS);
    if (call.failingMalloc > 0 && call.failingMalloc <= copies)
        return Message{"Korvel:Tessaly:NoMemory", "Cannot get memory for a converted input."};
    for (size_t s = 0; s < n; ++s) {
        const int64_t cell = calvetta_model::rounded(elementAsDouble(loc, s));
        // With the rows worked out from the items, only a cell below 1 can fail. With 3 rows of
        // width 2 given, location 20 is past cell 6.
        if (cell < 1 || static_cast<double>(cell) > static_cast<double>(rows) * *w)
            return bad("Item " + std::to_string(s + 1) +
                       " lies outside the image: each item's cell (its location rounded) must be 1 to rows * width.");
    }
    // This stands between the two item rules: a cell outside the image is reported before the
    // pixels are asked for, a shared cell only after.
    if (call.failingMalloc == copies + 1)
        return Message{"Korvel:Tessaly:NoMemory", "Cannot get memory for the image's pixels."};
    // insert reports whether the cell was new, so the later item of a pair is named: 3 and 2.6
    // both round to cell 3, and item 2 is at fault.
    std::set<int64_t> taken;
    for (size_t s = 0; s < n; ++s)
        if (!taken.insert(calvetta_model::rounded(elementAsDouble(loc, s))).second)
            return bad("Item " + std::to_string(s + 1) +
                       " is on the cell of an earlier item: an image holds one colour a pixel.");
    return std::nullopt;
}

std::vector<double> doublesOf(const mxArray *a, size_t rows, size_t cols, const char *what)
{
    // Class and shape are settled before the data is read, since the copy below trusts rows *
    // cols.
    require(a && mxGetClassID(a) == mxDOUBLE_CLASS && !mxIsComplex(a) && mxGetM(a) == rows && mxGetN(a) == cols, what);
    return std::vector<double>(mxGetPr(a), mxGetPr(a) + rows * cols);
}

void checkItems(const FuzzCall &call, const standin::CallResult &result)
{
    const mxArray *img = input(call, 0);
    const size_t rows = mxGetM(img), cols = mxGetN(img);
    std::vector<double> locations, colors;
    // An image of no columns may have more rows than could be walked.
    for (size_t i = 0; i < (cols > 0 ? rows : 0); ++i)
        for (size_t j = 0; j < cols; ++j) {
            // Storage runs down the columns while items are numbered along the rows. In a 5 by 4
            // image, i = 1 and j = 2 read element 11 and give location 7.
            const double v = elementAsDouble(img, i + j * rows);
            // Both 0 and NaN mark a pixel without an item.
            if (v != 0 && !std::isnan(v)) {
                locations.push_back(static_cast<double>(i * cols + j + 1));
                colors.push_back(v);
            }
        }
    // Plain equality is enough here, as NaN never enters either list. The first output is checked
    // even if the call asks for none.
    require(doublesOf(result.outputs[0].get(), locations.size(), 1, "locations") == locations, "locations differ");
    if (call.outputCount >= 2)
        require(doublesOf(result.outputs[1].get(), colors.size(), 1, "colors") == colors, "colors differ");
    if (call.outputCount >= 3)
        require(doublesOf(result.outputs[2].get(), 1, 1, "width")[0] == static_cast<double>(cols), "width differs");
}

void checkImage(const FuzzCall &call, const standin::CallResult &result)
{
    const size_t n = mxGetM(input(call, 0)), w = static_cast<size_t>(widthOf(call));
    const size_t rows = static_cast<size_t>(rowsFor(call, n));
    const std::vector<double> img = doublesOf(result.outputs[0].get(), rows, w, "img");
    // Pixels that no item lands on must come back as NaN.
    std::vector<double> expected(rows * w, NAN);
    for (size_t s = 0; s < n; ++s) {
        // Counted from 0 to split into row and column: with 3 rows of width 3, location 2 becomes
        // c = 1, row 0 and column 1, which is element 3.
        const int64_t c = calvetta_model::rounded(elementAsDouble(input(call, 0), s)) - 1;
        expected[static_cast<size_t>(c) / w + (static_cast<size_t>(c) % w) * rows] = elementAsDouble(input(call, 1), s);
    }
    // Compared by bits because NaN is unequal to itself, so == would fail on every empty pixel.
    for (size_t k = 0; k < img.size(); ++k)
        require(sameBits(img[k], expected[k]), "a pixel differs");
}

}  // namespace

// Made once the inputs pass their checks, before the items are placed.
double imagePixels(const FuzzCall &call)
{
    if (call.inputs.size() != 3 && call.inputs.size() != 4)
        return 0;
    const std::optional<Message> error = itemsError(call);
    // These two kinds of error can arise once the image's size is settled, so its pixels still
    // count. After any other error the width or rows may be unusable, and reading them below would
    // be invalid.
    if (error && error->text.compare(0, 5, "Item ") != 0 && error->id != "Korvel:Tessaly:NoMemory")
        return 0;
    return static_cast<double>(rowsFor(call, mxGetM(input(call, 0)))) * widthOf(call);
}

// 2^22 is 4194304 pixels, so 2048 by 2048 is still run.
bool tooLargeToFuzz(const FuzzCall &call) { return imagePixels(call) > 0x1p22; }

void checkCalvettaImage(const FuzzCall &call, const standin::CallResult &result)
{
    const size_t inputs = call.inputs.size();
    // The input counts do not overlap, so at most one of the two is true. Two inputs fit neither.
    const bool toItems = inputs == 1 && call.outputCount <= 3, toImage = (inputs == 3 || inputs == 4) && call.outputCount <= 1;
    if (!toItems && !toImage)
        return require(expectError(result, {"Korvel:Tessaly:BadNInput", callText}));
    require(result.warnings.empty(), "CalvettaImage warned");
    if (toItems) {
        const mxArray *img = input(call, 0);
        // mxGetN folds the later dimensions into the columns, so an array of three dimensions must
        // be refused by its dimension count.
        if (!readable(img) || mxIsComplex(img) || mxGetNumberOfDimensions(img) > 2)
            return require(expectError(result, bad("img must be a real, full numeric or logical matrix.")));
    } else if (const std::optional<Message> error = itemsError(call)) {
        return require(expectError(result, *error));
    }
    // Every error the rules foresee has returned by now, so one that is left is a failure.
    if (result.error)
        fuzzFailure("unexpected " + describe(result.error));
    require(result.scratchHeld == 0, "a successful call still holds scratch");
    // A call that asks for no output still returns one.
    require(result.outputs.size() == static_cast<size_t>(std::max(call.outputCount, 1)), "output count");
    if (toItems)
        checkItems(call, result);
    else
        checkImage(call, result);
}
