// SPDX-License-Identifier: MIT
#pragma once
// A titled group of radio items in one column with one selected index.

#include <QGroupBox>

#include <functional>
#include <string>
#include <vector>

class QRadioButton;

namespace quorvel {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent);

    void SetItems(const std::vector<std::string>& items);
    int Count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* Item(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

    // The selected item, -1 when none is.
    int ItemIndex() const { return index_; }
    // Brings index into -1 ... Count() - 1 and selects that item. Selecting
    // an item other than the current one runs OnClick exactly as a click
    // does (an exception passes to the caller, the item stays selected);
    // -1 clears the selection and runs nothing.
    void SetItemIndex(int index);

    // Runs when the selection moves to another item; never for a click on
    // the item already selected.
    std::function<void()> OnClick;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ArrangeItems();
    void UserToggled(int index, bool checked);

    std::vector<QRadioButton*> buttons_;
    int index_ = -1;
};

}  // namespace quorvel
