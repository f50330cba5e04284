#pragma once
// A sequence that only grows at its end, kept in blocks of a fixed count
// that never move once made: a list a run appends a million items to
// grows without copying the items before (a vector that doubles copies
// them all, and touches twice their room, within one step of the run).
// Items are reached by index as in a vector.

#include <cstddef>
#include <memory>
#include <vector>

namespace orv {

template <class T, int BlockBits = 14> class TBlockVector {
public:
    static constexpr size_t BlockSize = size_t(1) << BlockBits;

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    T &operator[](size_t Index) { return FBlocks[Index >> BlockBits][Index & (BlockSize - 1)]; }
    const T &operator[](size_t Index) const
    {
        return FBlocks[Index >> BlockBits][Index & (BlockSize - 1)];
    }
    T &back() { return (*this)[FSize - 1]; }
    const T &back() const { return (*this)[FSize - 1]; }
    void push_back(const T &Item)
    {
        if ((FSize & (BlockSize - 1)) == 0 && (FSize >> BlockBits) == FBlocks.size())
            FBlocks.push_back(std::make_unique_for_overwrite<T[]>(BlockSize));
        (*this)[FSize++] = Item;
    }
    // Empty, its room given back.
    void clear()
    {
        FBlocks.clear();
        FBlocks.shrink_to_fit();
        FSize = 0;
    }
    // Bytes held for items, the room of the last block's unused part included.
    size_t MemoryBytes() const
    {
        return FBlocks.size() * BlockSize * sizeof(T) +
               FBlocks.capacity() * sizeof(std::unique_ptr<T[]>);
    }

private:
    std::vector<std::unique_ptr<T[]>> FBlocks;
    size_t FSize = 0;
};

} // namespace orv
