// The test side of the stand-in host: act as Octave or MATLAB, make the
// arrays an interpreter would pass in, run a gateway the way the host does
// and see what it returned, raised, warned and left allocated.
#pragma once

#include "standin_mex.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The gateway a module defines; each test program links one module.
extern "C" void mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[]);

namespace standin {

// Where the hosts differ on what the modules touch: char is 1 byte in Octave,
// 2 in MATLAB. Both store complex data as separate real and imaginary blocks
// (Octave's default, MATLAB's with -compatibleArrayDims).
enum class Host { octave, matlab };

// Arrays made from now on follow this host (default MATLAB, whose 2-byte
// char reaches all four element widths).
void actAs(Host host);

// Bytes per element of cls under the host acted as.
size_t elementSizeOf(mxClassID cls);

using Array = std::shared_ptr<mxArray>;
using Gateway = void (*)(int, mxArray **, int, const mxArray **);

// A zeroed array of any class and number of dimensions, as the host holds
// one; trailing singletons beyond the second are dropped, as both hosts do.
Array makeArrayDims(mxClassID cls, const std::vector<int64_t> &dims, bool complex = false);
// A sparse double: only the stored nonzeros are data, as in a real host.
Array makeSparse(int64_t rows, int64_t cols, int64_t nonzeros);
// A char array of rows x cols, its characters (bytes, one each) given in
// column order; makeString a row as the interpreter makes 'text' ("" is 0 x 0).
Array makeChars(int64_t rows, int64_t cols, const std::string &columnOrder);
Array makeString(const std::string &text);
// The text mxArrayToString gives; none for an array that is not char.
std::optional<std::string> textOf(const mxArray *a);
// The whole shape in 64 bits, beyond what mxGetDimensions can say.
std::vector<int64_t> dimensions(const mxArray *a);

struct Message {
    std::string id;
    std::string text;
    bool operator==(const Message &o) const { return id == o.id && text == o.text; }
};

struct CallResult {
    std::vector<Array> outputs;  // empty when the call raised an error
    std::optional<Message> error;
    std::vector<Message> warnings;
    std::string printed;                 // what the gateway printed (mexPrintf)
    std::vector<std::string> evaluated;  // the commands it asked the host to run (mexEvalString)
    size_t scratchHeld = 0;      // blocks still held when the gateway ended
    size_t textsHeld = 0;        // of them, mxArrayToString's: Octave loses these, error or not
    size_t scratchTaken = 0;     // mxMalloc calls that returned memory
    size_t scratchBytes = 0;     // their sizes added up
    size_t scratchPeak = 0;      // most bytes of scratch held at once
};

// Run a gateway as the host does. The host keeps ownership of the inputs;
// outputs the gateway left in its slots come back, every other array it
// created is reclaimed, and an error discards the outputs.
CallResult call(Gateway gateway, int outputCount, const std::vector<Array> &inputs);

// Make the n-th mxMalloc of each following call return null (0: never).
void failMallocAt(int n);

// Raise the interrupt flag at the n-th poll of each following call, and
// keep it raised for the rest of the call (0: never).
void interruptAtPoll(int n);

// The polls of the interrupt flag in the last call.
int interruptPolls();

// OMP_NUM_THREADS, which the stand-in reads as Octave's modules do, set for
// the life of this object and then put back.
class ThreadSetting {
public:
    explicit ThreadSetting(const char *value);
    ~ThreadSetting();
    ThreadSetting(const ThreadSetting &) = delete;
    ThreadSetting &operator=(const ThreadSetting &) = delete;

private:
    std::optional<std::string> saved_;
};

// Make every array a gateway asks for with more than bytes of data end the
// call as Octave does when it cannot allocate it (0: no limit), so a test can
// see what was asked for without making it.
void limitArrayBytes(size_t bytes);

}  // namespace standin
