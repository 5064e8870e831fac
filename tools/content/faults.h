// The faults found in the tables and in what they make, each with the file and line it stands on.
#pragma once

#include <string>
#include <vector>

namespace soma::content {

// Where a line of the tables is: the file relative to the checkout, and its 1-based number.
struct SourcePlace {
    std::string file;
    int line = 0;
};

// Whether a fault stops the build. The tables' own faults do, and so does a hole in a surface; a loose piece that the
// tool cannot tell from a small part of the shape is named, and built as it is.
enum class FaultKind { Refuses, Named };

struct Fault {
    SourcePlace place;
    std::string reason;
    FaultKind kind = FaultKind::Refuses;

    // "data/bones.txt:12: reason"
    std::string Text() const;
};

// All faults of a build, in the order in which they were found. One thread at a time.
class Faults {
public:
    void Add(const SourcePlace& place, std::string reason, FaultKind kind = FaultKind::Refuses);
    // Whether none refuses the build.
    bool Empty() const;
    const std::vector<Fault>& List() const { return list; }

private:
    std::vector<Fault> list;
};

} // namespace soma::content
