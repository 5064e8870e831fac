// The faults found in the tables, each with the file and line it stands on.
#pragma once

#include <string>
#include <vector>

namespace soma::content {

// Where a line of the tables is: the file relative to the checkout, and its 1-based number.
struct SourcePlace {
    std::string file;
    int line = 0;
};

struct Fault {
    SourcePlace place;
    std::string reason;

    // "data/bones.txt:12: reason"
    std::string Text() const;
};

// All faults of a build, in the order in which they were found. One thread at a time.
class Faults {
public:
    void Add(const SourcePlace& place, std::string reason);
    bool Empty() const { return list.empty(); }
    const std::vector<Fault>& List() const { return list; }

private:
    std::vector<Fault> list;
};

} // namespace soma::content
