#pragma once

#include "platform/Exception.h"

#include <memory>
#include <string>
#include <vector>

// The list error of the owning lists: an index outside 0 .. Count - 1.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// An owning list: destroying the list destroys every item in it.
template <typename T> class TObjectList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }

    T* Items(int Index) const {
        if (Index < 0 || Index >= Count()) {
            throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
        }
        return FItems[static_cast<size_t>(Index)].get();
    }

    // Takes ownership and returns the item, which stays valid as long as the list holds it.
    T* Add(std::unique_ptr<T> Item) {
        FItems.push_back(std::move(Item));
        return FItems.back().get();
    }

    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};
