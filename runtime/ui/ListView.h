#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Event.h"
#include "runtime/core/Math.h"

namespace Runtime {

class Node;
class ScrollRect;

// Hands a list view its rows: how many items there are, a new row node when the list
// needs one more, and the filling of a row for an item. Rows are reused: BindRow gets a row
// that showed another item before and must set everything the item decides.
class ListDataSource {
public:
    virtual ~ListDataSource() = default;
    virtual int RowCount() = 0;
    virtual std::unique_ptr<Node> MakeRow() = 0;
    virtual void BindRow(Node& row, int index) = 0;
};

// A vertical list of equal rows over a data source, on the node of a scroll view (the
// viewport) whose content it sizes. Only the rows that fit on screen, plus one, exist:
// when a row scrolls out it is moved to the other end and bound to the item coming in, so
// scrolling costs the rows on screen whatever the number of items.
class ListView : public Behaviour {
public:
    ListDataSource* dataSource = nullptr;
    float rowHeight = 120;  // canvas units
    float spacing = 0;

    // The items changed (number or contents): sizes the content and binds the rows again.
    void ReloadData();
    // Scrolls so that the item is at the top (or as near as the end allows).
    void ScrollToIndex(int index);
    // The row showing the item, or null when it is off screen.
    Node* RowFor(int index) const;
    int FirstShownIndex() const { return first_; }
    int Count() const { return count_; }
    std::size_t RowNodeCount() const { return rows_.size(); }
    std::uint64_t BindCount() const { return binds_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;  // follows changes of the viewport's size

private:
    float Pitch() const { return rowHeight + spacing; }
    ScrollRect* Scroll() const;
    void EnsureRows();
    void Refresh(bool rebindAll);

    std::vector<Node*> rows_;  // owned by the content node
    std::vector<int> bound_;   // item each row shows, -1 for none
    int count_ = 0;
    int first_ = 0;
    float viewHeight_ = -1;
    std::uint64_t binds_ = 0;
    Event<Vector2>::Id listener_ = 0;
    bool loaded_ = false;
};

}  // namespace Runtime
