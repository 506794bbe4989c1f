// Every error and warning the modules raise, one row each: its identifier
// and its text, in one table that the gateways raise from (edge.h) and the
// tests, fuzz checks and the test of the helps read. A text may hold printf
// conversions for what the call fills in (a count, a name, a value); the
// host formats them. Calvetta's one message of its own has no identifier.
// Plain C++: a test may read the table without a host.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// An enumerator's value is the index of its row in messageTable, so adding, moving or removing one
// needs the same change at the same place there. Several enumerators share an identifier, so code
// that catches by identifier cannot always tell them apart.
enum class Msg {
    // The shape of a call.
    inputsRequired,
    // requireCallShape passes a count with whichever message it raises. A text without a
    // conversion, like this one, ignores it, as printf ignores surplus arguments.
    orrimundOutputs,
    oneOutputAllowed,
    // Takes one int, such as the mostOutputs that requireCallShape passes: 3 gives "At most 3
    // outputs allowed."
    outputsAllowed,
    // With its null identifier, fail sends this text through mexErrMsgTxt and drops any arguments.
    // warn has no such branch, so a message raised as a warning needs an identifier.
    calvettaCall,
    // This text and the next two spell out their counts and argument names, so a change to a
    // call's shape has to be carried into the words by hand.
    logLikCall,
    sampleCall,
    fitCall,
    // Orrimund's X, K and p, which OrrimundRows and OrrimundCount take too.
    xClass,
    // Class and sparseness have a text each here. requireFullValues takes two such messages and
    // tests the class first, so a sparse array of a refused class gets the class message.
    xSparse,
    kScalar,
    pClass,
    // Kept apart from largeOutput, whose text announces long work rather than refusing it. The
    // separate identifiers let a caller silence one without the other.
    tooLargeOutput,
    badInputType,
    // The whole text is one %s, filled by takeScratch with its caller's failure string. That
    // string is data and not a format, so a percent sign in it prints as it is.
    noMemory,
    interrupted,
    shortInput,
    largeOutput,
    // The advice holds as long as only the first element of a row vector is read; a change to that
    // reading must change this text.
    rowVectorP,
    // OrrimundCount and OrrimundRank.
    nClass,
    nWhole,
    // A double steps by 2 above 2^53, so 2^53 + 1 has no double of its own. This message and the
    // next share CountOverflow, one for each output type's limit.
    countPastDouble,
    countPastUint64,
    rClass,
    rNoColumn,
    rTooManyColumns,
    // With N = 5 and K = 3, the row 1 3 5 meets this rule; 1 3 3 and 3 1 5 do not, since the
    // numbers must increase.
    rRow,
    // OrrimundRows' slice.
    sliceClass,
    // Rows are counted from 1, so first starts at 1, while count may be 0 for an empty slice. The
    // two lower bounds differ for that reason.
    firstWhole,
    countWhole,
    countInexact,
    // Concerns the last row, first + count - 1, where countInexact concerns count alone. With
    // first = 2^53 and count = 2 both inputs are exact doubles, yet the last row is 2^53 + 1.
    slicePastDouble,
    slicePastUint64,
    // Has its own identifier because the limit here is the number of rows that exist, not what a
    // number type can hold.
    sliceOutOfRange,
    // The design functions: p or pik, K, m and the seed.
    pVectorClass,
    pVector,
    // NaN needs a test of its own: every ordered comparison with it is false, so a check for p < 0
    // or p > 1 would let it pass as in range.
    pNaN,
    pRange,
    pikVectorClass,
    pikVector,
    pikNaN,
    pikRange,
    designK,
    // The %s is the name of the probability input, so one row can serve both p and pik. This
    // message and the next bound K from both sides: for probabilities 1, 1, 0.5 and 0, K can be 2
    // or 3.
    tooManyCertain,
    tooFewPossible,
    pikSum,
    // Differs from pikSum: here the scaling to sum K is what lifts a value below 1 up to 1.
    pikReachesOne,
    // Shares the identifier NotConverged with fitNotConverged, but takes no arguments.
    workingNotConverged,
    mScalar,
    // Gives one upper limit, 2^53, for every class, unlike the seed rule, which lets integer
    // classes go further.
    mWhole,
    seedScalar,
    // Carries the same rule as sampleSeedWhole under a different identifier, so merging the two
    // would change what a caller's catch sees.
    seedWhole,
    // The design functions' Given, and OrrimundInclusion's listed units.
    pSum,
    pReachesOne,
    unitsClass,
    unitsVector,
    unitsRange,
    // Takes two strings, the unknown name and then the list of valid options, so functions with
    // different options can share the row.
    designUnknownOption,
    // OrrimundTargets' x and n.
    xVectorClass,
    xVector,
    nScalar,
    // Not nWhole, which is for the item count N under BadItemCount. This one is for the lower-case
    // n and shares BadKInput with designK.
    nDesignWhole,
    xNaN,
    xInfinite,
    // Zero is allowed; tooFewPositiveSizes then limits n by the sizes above 0. With x = 0, 2, 5, n
    // can be at most 2.
    xNegative,
    tooFewPositiveSizes,
    // OrrimundEstimate's call, samples, y and Given.
    estimateCall,
    samplesClass,
    samplesColumns,
    // The rule holds within one sample, which is one row of K units; a unit may appear again in
    // another row.
    samplesRepeat,
    samplesImpossible,
    samplesCertain,
    yClass,
    // Two heights are accepted. With 10 probabilities and K = 3, y has 10 rows, or 3 rows when
    // there is a single sample.
    yRows,
    yFinite,
    givenRequired,
    // The field functions' params, locations and colors, owned, and the sampler's.
    paramsClass,
    // Sets a lower bound only, so longer arrays are not refused by this rule.
    paramsCount,
    locationsClass,
    locationsColumns,
    colorsClass,
    // Colors may outnumber the rows of locations, while ownedCount demands equality. For 5 rows, 6
    // colors meet the rule and 6 owned flags do not.
    colorsCount,
    // A 1-by-5 array has one row and so is one item with five columns, not five items.
    rowVectorLocations,
    ownedClass,
    ownedCount,
    weightsFinite,
    sweepsScalar,
    sweepsWhole,
    sampleSeedScalar,
    sampleSeedWhole,
    // Their grid and model, as options.
    paramsTerms,
    // Admits -Inf, where startAlphas asks for finite values, so the two texts are not
    // interchangeable.
    alphasSample,
    unknownLogLikOption,
    // The option names are typed into the text, here and in unknownLogLikOption, and the lists
    // differ: FirstSweep here, Output there. A new option must be added by hand.
    unknownSampleOption,
    // CalvettaFit.
    startClass,
    startCount,
    startFinite,
    // The %d takes ColorCount + 1: two weights plus alpha_2 to alpha_q, since alpha_1 is fixed at
    // 0. With 7 colours that is 2 + 6 = 8.
    startTerms,
    startAlphas,
    optionPairs,
    optionName,
    unknownOption,
    // Takes two strings, the option's name and then what its value must be, so one row serves
    // options with different rules.
    optionValue,
    fitColors,
    // Takes the highest colour as an int, where fitColors has the 7 written into its text.
    fitLatticeColors,
    fitReference,
    // Takes the two components of the direction as doubles, betaV first. maximumAtInfinityAlong
    // takes nothing and points to info.direction instead.
    maximumAtInfinity,
    maximumAtInfinityAlong,
    // Takes a string for the reason, an int for the iterations and a string that ends the word: 5
    // with "s" reads "after 5 iterations".
    fitNotConverged,
    // Takes two strings, the weight's name and the kind of neighbour. unidentifiedBoth takes none
    // and unidentifiedSome takes one, the names together.
    unidentifiedOne,
    unidentifiedBoth,
    unidentifiedSome,
    // Takes the number of blocks needed, then the number found. Each %lld reads a long long, so an
    // int64_t that is a plain long on the platform needs a cast.
    fewBlocks,
    bootstrapFailed,
    // Takes the count of such fields, the total and then the names as a string. The order matters,
    // since nothing converts an argument that does not match its conversion.
    bootstrapAtInfinity,
    bootstrapDegenerate,
    // CalvettaImage.
    imageCall,
    imageClass,
    imageWidth,
    // Rows may be 0, which gives an empty image, while imageWidth starts at 1.
    imageRows,
    // A tighter limit than the two sides give: each may reach 2^31 - 1, a product near 2^62. An
    // image of 2^24 by 2^24 is exactly at the limit.
    imagePixels,
    imageOutside,
    // Takes the later item's number as a long long, like imageOutside.
    imageShared,
};

// One row of the table. The pointers refer to string literals, so a row owns nothing and stays
// valid for the whole run.
struct MessageRow {
    // Repeats the row's own position so that tableInOrder can compare the two; messageRow does not
    // read it.
    Msg which;
    const char *id;  // null: no identifier
    // Used as a printf format only when the call passes arguments. A literal percent sign must
    // then be written twice, but stays single in a text raised without any.
    const char *text;
};

// The seed rule, in the same words for every function that takes a seed:
// the widest of what each took before, so that every seed any of them took
// is taken and keeps its draws.
#define TESSALY_SEED_RULE "a whole number, 0 or more, and at most 2^53 unless of an integer class such as uint64"

// Being inline, the table is one object shared by every source file that includes the header;
// being constexpr, it can be checked while compiling.
inline constexpr MessageRow messageTable[] = {
    {Msg::inputsRequired, "Korvel:Tessaly:BadNInput", "%d inputs required."},
    {Msg::orrimundOutputs, "Korvel:Tessaly:BadNInput", "2 output allowed."},
    {Msg::oneOutputAllowed, "Korvel:Tessaly:BadNInput", "At most 1 output allowed."},
    {Msg::outputsAllowed, "Korvel:Tessaly:BadNInput", "At most %d outputs allowed."},
    {Msg::calvettaCall, nullptr,
     "Invalid calling method ... must have 3 right hand arguments (params, locations, colors) and no more than 2 "
     "left hand arguments"},
    {Msg::logLikCall, "Korvel:Tessaly:BadNInput",
     "CalvettaLogLik takes 3 or 4 inputs (params, locations, colors, owned) and gives at most 3 outputs (ll, g, H)."},
    {Msg::sampleCall, "Korvel:Tessaly:BadNInput",
     "CalvettaSample takes 5 inputs (params, locations, colors0, sweeps, seed) and gives 1 output (colors)."},
    {Msg::fitCall, "Korvel:Tessaly:BadNInput",
     "CalvettaFit takes 2 or more inputs (locations, colors, params0, then name/value options) and gives at most 3 "
     "outputs (params, se, info)."},

    {Msg::xClass, "Korvel:Tessaly:BadNInput", "Input array must be numerical, CHAR or LOGICAL."},
    {Msg::xSparse, "Korvel:Tessaly:BadNInput", "Input array must be full, not sparse."},
    {Msg::kScalar, "Korvel:Tessaly:BadNInput", "Input K must be a numerical scalar."},
    {Msg::pClass, "Korvel:Tessaly:BadPInput", "Input p must be a full numerical array."},
    {Msg::tooLargeOutput, "Korvel:Tessaly:TooLargeOutput", "Output would be too large."},
    {Msg::badInputType, "Korvel:Tessaly:BadInputType", "Input must have 1, 2, 4 or 8 bytes per element."},
    {Msg::noMemory, "Korvel:Tessaly:NoMemory", "%s"},
    {Msg::interrupted, "Korvel:Tessaly:Interrupted", "The call was interrupted."},
    {Msg::shortInput, "Korvel:Tessaly:ShortInput", "Too short input: K > N."},
    {Msg::largeOutput, "Korvel:Tessaly:LargeOutput", "Output will be large and take a long time."},
    {Msg::rowVectorP, "Korvel:Tessaly:RowVectorP",
     "p is a row vector: only p(1) counts. Use p(:) for one probability per item."},

    {Msg::nClass, "Korvel:Tessaly:BadItemCount", "Input N must be a real double or uint64 scalar."},
    {Msg::nWhole, "Korvel:Tessaly:BadItemCount", "Input N must be a whole number, 0 or more."},
    {Msg::countPastDouble, "Korvel:Tessaly:CountOverflow",
     "The count exceeds 2^53, the most a double holds exactly; use uint64(N)."},
    {Msg::countPastUint64, "Korvel:Tessaly:CountOverflow", "The count exceeds 2^64 - 1, the most a uint64 holds."},
    {Msg::rClass, "Korvel:Tessaly:BadRankInput", "Input R must be a full, real numerical matrix."},
    {Msg::rNoColumn, "Korvel:Tessaly:BadRankInput", "Input R must have at least one column."},
    {Msg::rTooManyColumns, "Korvel:Tessaly:BadRankInput", "Input R must have at most N columns."},
    {Msg::rRow, "Korvel:Tessaly:BadRankInput", "Each row of R must be K increasing whole numbers in 1..N."},

    {Msg::sliceClass, "Korvel:Tessaly:BadSliceInput", "Inputs first and count must be real double or integer scalars."},
    {Msg::firstWhole, "Korvel:Tessaly:BadSliceInput", "Input first must be a whole number, 1 or more."},
    {Msg::countWhole, "Korvel:Tessaly:BadSliceInput", "Input count must be a whole number, 0 or more."},
    {Msg::countInexact, "Korvel:Tessaly:SliceOverflow",
     "Input count exceeds 2^53, the most a double holds exactly; use uint64(count)."},
    {Msg::slicePastDouble, "Korvel:Tessaly:SliceOverflow",
     "The slice passes row 2^53, the last a double holds exactly; use uint64."},
    {Msg::slicePastUint64, "Korvel:Tessaly:SliceOverflow", "The slice passes row 2^64 - 1."},
    {Msg::sliceOutOfRange, "Korvel:Tessaly:SliceOutOfRange", "The slice reaches past the last row."},

    {Msg::pVectorClass, "Korvel:Tessaly:BadPInput", "Input p must be a full real numerical vector."},
    {Msg::pVector, "Korvel:Tessaly:BadPInput", "Input p must be a vector."},
    {Msg::pNaN, "Korvel:Tessaly:BadPInput", "Input p must not hold NaN."},
    {Msg::pRange, "Korvel:Tessaly:BadPInput", "Input p must lie in [0, 1]."},
    {Msg::pikVectorClass, "Korvel:Tessaly:BadPikInput", "Input pik must be a full real numerical vector."},
    {Msg::pikVector, "Korvel:Tessaly:BadPikInput", "Input pik must be a vector."},
    {Msg::pikNaN, "Korvel:Tessaly:BadPikInput", "Input pik must not hold NaN."},
    {Msg::pikRange, "Korvel:Tessaly:BadPikInput", "Input pik must lie in [0, 1]."},
    {Msg::designK, "Korvel:Tessaly:BadKInput", "Input K must be a non-negative whole number."},
    {Msg::tooManyCertain, "Korvel:Tessaly:BadKInput", "Input K is smaller than the number of items with %s = 1."},
    {Msg::tooFewPossible, "Korvel:Tessaly:BadKInput", "Input K is larger than the number of items with %s > 0."},
    {Msg::pikSum, "Korvel:Tessaly:BadPikInput", "Input pik must sum to K."},
    {Msg::pikReachesOne, "Korvel:Tessaly:BadPikInput",
     "Input pik scaled to sum K reaches 1 outside the items with pik = 1."},
    {Msg::workingNotConverged, "Korvel:Tessaly:NotConverged", "Working probabilities did not converge."},
    {Msg::mScalar, "Korvel:Tessaly:BadNInput", "Input m must be a numerical scalar."},
    {Msg::mWhole, "Korvel:Tessaly:BadMInput", "Input m must be a whole number from 0 to 2^53."},
    {Msg::seedScalar, "Korvel:Tessaly:BadNInput", "Input seed must be a numerical scalar."},
    {Msg::seedWhole, "Korvel:Tessaly:BadSeedInput", "Input seed must be " TESSALY_SEED_RULE "."},

    {Msg::pSum, "Korvel:Tessaly:BadPInput", "Input p must sum to K."},
    {Msg::pReachesOne, "Korvel:Tessaly:BadPInput", "Input p scaled to sum K reaches 1 outside the items with p = 1."},
    {Msg::unitsClass, "Korvel:Tessaly:BadUnitsInput", "Input units must be a full real numerical vector."},
    {Msg::unitsVector, "Korvel:Tessaly:BadUnitsInput", "Input units must be a vector."},
    {Msg::unitsRange, "Korvel:Tessaly:BadUnitsInput", "Input units must hold whole numbers from 1 to numel(p)."},
    {Msg::designUnknownOption, "Korvel:Tessaly:UnknownOption", "Unknown option '%s': the options are %s."},

    {Msg::xVectorClass, "Korvel:Tessaly:BadXInput", "Input x must be a full real numerical vector."},
    {Msg::xVector, "Korvel:Tessaly:BadXInput", "Input x must be a vector."},
    {Msg::nScalar, "Korvel:Tessaly:BadNInput", "Input n must be a numerical scalar."},
    {Msg::nDesignWhole, "Korvel:Tessaly:BadKInput", "Input n must be a non-negative whole number."},
    {Msg::xNaN, "Korvel:Tessaly:BadXInput", "Input x must not hold NaN."},
    {Msg::xInfinite, "Korvel:Tessaly:BadXInput", "Input x must be finite."},
    {Msg::xNegative, "Korvel:Tessaly:BadXInput", "Input x must not be negative."},
    {Msg::tooFewPositiveSizes, "Korvel:Tessaly:BadKInput", "Input n is larger than the number of units with x > 0."},

    {Msg::estimateCall, "Korvel:Tessaly:BadNInput", "4 inputs and the option Given required."},
    {Msg::samplesClass, "Korvel:Tessaly:BadUnitsInput", "Input units must be a full real numerical matrix."},
    {Msg::samplesColumns, "Korvel:Tessaly:BadUnitsInput", "Input units must have K columns."},
    {Msg::samplesRepeat, "Korvel:Tessaly:BadUnitsInput", "Input units must not repeat a unit within a sample."},
    {Msg::samplesImpossible, "Korvel:Tessaly:BadUnitsInput", "Input units must not hold a unit with p = 0."},
    {Msg::samplesCertain, "Korvel:Tessaly:BadUnitsInput", "Input units must hold every unit with p = 1 in each sample."},
    {Msg::yClass, "Korvel:Tessaly:BadYInput", "Input y must be a full real numerical matrix."},
    {Msg::yRows, "Korvel:Tessaly:BadYInput", "Input y must have numel(p) rows, or K rows for one sample."},
    {Msg::yFinite, "Korvel:Tessaly:BadYInput", "Input y must be finite."},
    {Msg::givenRequired, "Korvel:Tessaly:MissingOption", "Option Given is required: 'working' or 'inclusion'."},

    {Msg::paramsClass, "Korvel:Tessaly:BadInput", "params must be a full numeric or logical array."},
    {Msg::paramsCount, "Korvel:Tessaly:BadInput", "params must have at least two elements."},
    {Msg::locationsClass, "Korvel:Tessaly:BadInput", "locations must be a full numeric or logical array."},
    {Msg::locationsColumns, "Korvel:Tessaly:BadInput", "locations must have at least one column."},
    {Msg::colorsClass, "Korvel:Tessaly:BadInput", "colors must be a full numeric or logical array."},
    {Msg::colorsCount, "Korvel:Tessaly:BadInput", "colors must have at least as many elements as locations has rows."},
    {Msg::rowVectorLocations, "Korvel:Tessaly:RowVectorLocations",
     "locations is a row vector: it is one item. Use locations(:) for one item per element."},
    {Msg::ownedClass, "Korvel:Tessaly:BadInput", "owned must be a full logical array."},
    {Msg::ownedCount, "Korvel:Tessaly:BadInput", "owned must have one element for each row of locations."},
    {Msg::weightsFinite, "Korvel:Tessaly:BadInput", "params must have finite first and second elements."},
    {Msg::sweepsScalar, "Korvel:Tessaly:BadSweeps", "sweeps must be a real numeric scalar."},
    {Msg::sweepsWhole, "Korvel:Tessaly:BadSweeps", "sweeps must be a whole number, 0 or more."},
    {Msg::sampleSeedScalar, "Korvel:Tessaly:BadSeed", "seed must be a real numeric scalar."},
    {Msg::sampleSeedWhole, "Korvel:Tessaly:BadSeed", "seed must be " TESSALY_SEED_RULE "."},
    {Msg::paramsTerms, "Korvel:Tessaly:BadInput",
     "With ColorTerms, params must have at least ColorCount + 1 = %d elements: [betaV betaH alpha_2 ... alpha_q]."},
    {Msg::alphasSample, "Korvel:Tessaly:BadInput",
     "With ColorTerms, each alpha (params(3:ColorCount + 1)) must be finite or -Inf."},
    {Msg::unknownLogLikOption, "Korvel:Tessaly:UnknownOption",
     "Unknown option '%s': the options are Width, ColorCount, ColorTerms and Output."},
    {Msg::unknownSampleOption, "Korvel:Tessaly:UnknownOption",
     "Unknown option '%s': the options are Width, ColorCount, ColorTerms and FirstSweep."},

    {Msg::startClass, "Korvel:Tessaly:BadInput", "params0 must be a full numeric or logical array."},
    {Msg::startCount, "Korvel:Tessaly:BadInput", "params0 must have at least two elements."},
    {Msg::startFinite, "Korvel:Tessaly:BadInput", "The first two elements of params0 must be finite."},
    {Msg::startTerms, "Korvel:Tessaly:BadInput",
     "With ColorTerms, params0 must have at least ColorCount + 1 = %d elements: [betaV betaH alpha_2 ... alpha_q]."},
    {Msg::startAlphas, "Korvel:Tessaly:BadInput", "With ColorTerms, each alpha (params0(3:ColorCount + 1)) must be finite."},
    {Msg::optionPairs, "Korvel:Tessaly:BadOption", "Options must come in name/value pairs."},
    {Msg::optionName, "Korvel:Tessaly:BadOption", "Each option name must be a character row."},
    {Msg::unknownOption, "Korvel:Tessaly:UnknownOption",
     "Unknown option '%s': the options are Tolerance, MaxIterations, Bootstrap, BurnIn, Seed, Level, Width, "
     "ColorCount, ColorTerms, Sandwich and Display."},
    {Msg::optionValue, "Korvel:Tessaly:BadOptionValue", "%s must be %s."},
    {Msg::fitColors, "Korvel:Tessaly:BadInput", "Every colour must be 1..7 (after rounding) to fit the field."},
    {Msg::fitLatticeColors, "Korvel:Tessaly:BadInput", "Every colour must be 1..%d (after rounding) to fit the field."},
    {Msg::fitReference, "Korvel:Tessaly:BadInput",
     "With ColorTerms, colour 1 is the reference (alpha_1 = 0) and some item must have it: number the colours so "
     "that colour 1 is present."},
    {Msg::maximumAtInfinity, "Korvel:Tessaly:MaximumAtInfinity",
     "The log pseudo-likelihood has no finite maximum: it rises for ever along (betaV, betaH) = (%.4g, %.4g). "
     "params are +-Inf along it (NaN where it is 0)."},
    {Msg::maximumAtInfinityAlong, "Korvel:Tessaly:MaximumAtInfinity",
     "The log pseudo-likelihood has no finite maximum: it rises for ever along info.direction. params are +-Inf "
     "along it (NaN where it is 0)."},
    {Msg::fitNotConverged, "Korvel:Tessaly:NotConverged",
     "The fit did not converge (%s after %d iteration%s): params are the last iterate."},
    {Msg::unidentifiedOne, "Korvel:Tessaly:Unidentified",
     "The field does not identify %s: no %s neighbours tell colours apart. It is NaN, with an infinite standard "
     "error."},
    {Msg::unidentifiedBoth, "Korvel:Tessaly:Unidentified",
     "The field does not identify the weights: no neighbours tell colours apart, or only one combination of the "
     "weights. Both are NaN, with infinite standard errors."},
    {Msg::unidentifiedSome, "Korvel:Tessaly:Unidentified",
     "The field does not identify %s: ll is the same along some combination of them. Each is NaN, with an infinite "
     "standard error (info.identified)."},
    {Msg::fewBlocks, "Korvel:Tessaly:FewBlocks",
     "The sandwich needs at least %lld blocks that hold items, and the field has %lld: its se is NaN (help "
     "CalvettaFit)."},
    {Msg::bootstrapFailed, "Korvel:Tessaly:BootstrapFailed",
     "%lld of %lld bootstrap fits did not converge: se and info.interval come from the others."},
    {Msg::bootstrapAtInfinity, "Korvel:Tessaly:BootstrapAtInfinity",
     "%lld of %lld bootstrap fields have no finite maximum: their fits count as estimates at infinity, so the se of "
     "%s is Inf."},
    {Msg::bootstrapDegenerate, "Korvel:Tessaly:BootstrapDegenerate",
     "The bootstrap fits give %s fewer than two distinct values, too few for a spread: se and info.interval are NaN "
     "there (help CalvettaFit)."},

    {Msg::imageCall, "Korvel:Tessaly:BadNInput",
     "CalvettaImage takes 1 input (img) and gives at most 3 outputs (locations, colors, width), or takes 3 or 4 "
     "inputs (locations, colors, width, rows) and gives 1 output (img)."},
    {Msg::imageClass, "Korvel:Tessaly:BadInput", "img must be a real, full numeric or logical matrix."},
    {Msg::imageWidth, "Korvel:Tessaly:BadInput", "width must be a whole number from 1 to 2^31 - 1."},
    {Msg::imageRows, "Korvel:Tessaly:BadInput", "rows must be a whole number from 0 to 2^31 - 1."},
    {Msg::imagePixels, "Korvel:Tessaly:BadInput", "The image must have at most 2^48 pixels (rows * width)."},
    {Msg::imageOutside, "Korvel:Tessaly:BadInput",
     "Item %lld lies outside the image: each item's cell (its location rounded) must be 1 to rows * width."},
    {Msg::imageShared, "Korvel:Tessaly:BadInput",
     "Item %lld is on the cell of an earlier item: an image holds one colour a pixel."},
};

// Taken from the array itself, so it follows the rows without a number to keep up to date.
constexpr size_t messageCount = sizeof messageTable / sizeof messageTable[0];

// The table is in the order of Msg, so that a row is found by its place.
constexpr bool tableInOrder()
{
    // Compares each row's enumerator with its index. If the row of outputsAllowed (3) were left
    // out, calvettaCall (4) would stand at index 3 and the result would be false.
    for (size_t i = 0; i < messageCount; ++i)
        if (static_cast<size_t>(messageTable[i].which) != i)
            return false;
    return true;
}
// A row out of place stops the build of any source that includes this header, before messageRow
// could return the wrong text.
static_assert(tableInOrder(), "messageTable must list every Msg once, in the order of the enum");

// A plain array index with no search and no range test, so which must be an enumerator that has a
// row. Msg::noMemory is 14 and reads messageTable[14]. The reference stays valid for the whole
// run.
constexpr const MessageRow &messageRow(Msg which) { return messageTable[static_cast<size_t>(which)]; }

// The text as the host shows it, for a test to compare with (the host
// formats the same conversions with the same values).
template <typename... Args>
std::string messageText(Msg which, Args... args)
{
    const char *format = messageRow(which).text;
    // snprintf writes at most 1023 characters and the closing null here, so a longer text is cut
    // and not written past the end.
    char text[1024];
    // Follows the same split as fail and warn: without arguments the text is printed through "%s"
    // and its conversions stay as they are, so messageText(Msg::noMemory) gives the two characters
    // %s. With arguments, their types and order must match the conversions, and strings must be
    // passed as const char *.
    if constexpr (sizeof...(Args) == 0)
        std::snprintf(text, sizeof text, "%s", format);
    else
        std::snprintf(text, sizeof text, format, args...);
    // The return type copies the characters into a std::string, so nothing refers to the local
    // buffer after the call.
    return text;
}
