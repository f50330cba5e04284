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
    T &front() { return (*this)[0]; }
    const T &front() const { return (*this)[0]; }
    T &back() { return (*this)[FSize - 1]; }
    const T &back() const { return (*this)[FSize - 1]; }

    // Front to back.
    class const_iterator {
    public:
        const_iterator(const TBlockVector *Items, size_t At) : FItems(Items), FAt(At) {}
        const T &operator*() const { return (*FItems)[FAt]; }
        const T *operator->() const { return &(*FItems)[FAt]; }
        const_iterator &operator++()
        {
            ++FAt;
            return *this;
        }
        bool operator==(const const_iterator &Other) const { return FAt == Other.FAt; }
        bool operator!=(const const_iterator &Other) const { return FAt != Other.FAt; }

    private:
        const TBlockVector *FItems;
        size_t FAt;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, FSize}; }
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
