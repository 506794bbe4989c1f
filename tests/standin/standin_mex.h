// Our in-process host: the operations the modules call, declared as a real
// host declares them (32-bit sizes, as the _700 entry points take).
#pragma once

#include <cstdint>

#include <cstddef>

struct mxArray_tag;
typedef struct mxArray_tag mxArray;
typedef int mwSize;
typedef int mwIndex;

enum mxClassID {
    mxUNKNOWN_CLASS,
    mxCELL_CLASS,
    mxSTRUCT_CLASS,
    mxLOGICAL_CLASS,
    mxCHAR_CLASS,
    mxDOUBLE_CLASS,
    mxSINGLE_CLASS,
    mxINT8_CLASS,
    mxUINT8_CLASS,
    mxINT16_CLASS,
    mxUINT16_CLASS,
    mxINT32_CLASS,
    mxUINT32_CLASS,
    mxINT64_CLASS,
    mxUINT64_CLASS,
    mxFUNCTION_CLASS
};

enum mxComplexity { mxREAL = 0, mxCOMPLEX = 1 };

size_t mxGetM(const mxArray *a);
size_t mxGetN(const mxArray *a);
size_t mxGetNumberOfElements(const mxArray *a);
mwSize mxGetNumberOfDimensions(const mxArray *a);
const mwSize *mxGetDimensions(const mxArray *a);
size_t mxGetElementSize(const mxArray *a);
mxClassID mxGetClassID(const mxArray *a);
double *mxGetPr(const mxArray *a);
void *mxGetData(const mxArray *a);
void *mxGetImagData(const mxArray *a);
double mxGetScalar(const mxArray *a);
bool mxIsNumeric(const mxArray *a);
bool mxIsChar(const mxArray *a);
bool mxIsLogical(const mxArray *a);
bool mxIsDouble(const mxArray *a);
bool mxIsComplex(const mxArray *a);
bool mxIsSparse(const mxArray *a);

mxArray *mxCreateNumericMatrix_700(mwSize m, mwSize n, mxClassID c, mxComplexity f);
// 2^31 - 1 when acting as MATLAB with its 32-bit interface, else INT64_MAX.
int64_t standinElementLimit();
mxArray *mxCreateUninitNumericMatrix(size_t m, size_t n, mxClassID c, mxComplexity f);
mxArray *mxCreateDoubleMatrix_700(mwSize m, mwSize n, mxComplexity f);
mxArray *mxDuplicateArray(const mxArray *a);
void mxDestroyArray(mxArray *a);
int mxSetDimensions_700(mxArray *a, const mwSize *dims, mwSize count);

// Structs and strings, by the names both hosts' headers give them (MATLAB's
// maps them to its 32-bit entry points under -compatibleArrayDims).
bool mxIsStruct(const mxArray *a);
mxArray *mxCreateStructMatrix(mwSize m, mwSize n, int fieldCount, const char **names);
int mxGetNumberOfFields(const mxArray *a);
const char *mxGetFieldNameByNumber(const mxArray *a, int field);
int mxGetFieldNumber(const mxArray *a, const char *name);
mxArray *mxGetField(const mxArray *a, mwIndex index, const char *name);
void mxSetField(mxArray *a, mwIndex index, const char *name, mxArray *value);
mxArray *mxCreateString(const char *text);
char *mxArrayToString(const mxArray *a);

void *mxMalloc(size_t bytes);
void mxFree(void *p);

[[noreturn]] void mexErrMsgIdAndTxt(const char *id, const char *message, ...);
[[noreturn]] void mexErrMsgTxt(const char *message);
void mexWarnMsgIdAndTxt(const char *id, const char *message, ...);
int mexPrintf(const char *format, ...);
int mexEvalString(const char *command);

// The stand-in's interrupt flag (standin::interruptAtPoll raises it).
bool standinInterruptPending();
