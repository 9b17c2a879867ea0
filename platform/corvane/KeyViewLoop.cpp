#include "KeyViewLoop.h"

#include "ContainerControl.h"
#include "ControlObject.h"
#include "WindowObject.h"
#include "objc/ns/View.h"

#include <algorithm>
#include <map>
#include <set>

namespace crv {
namespace {

void collect(const std::vector<std::shared_ptr<Control>>& controls, std::vector<Control*>& all) {
  for (const auto& control : controls) {
    all.push_back(control.get());
    if (auto* container = dynamic_cast<ContainerControl*>(control.get())) collect(container->Controls(), all);
  }
}

// The control a control follows in the key order: its parent, else its host.
const Control* orderParent(const Control& control) {
  if (control.Parent() != nullptr) return control.Parent();
  return control.Host();
}

void visit(const Control* node, const std::map<const Control*, std::vector<Control*>>& children,
           std::vector<Control*>& order) {
  auto found = children.find(node);
  if (found == children.end()) return;
  for (Control* child : found->second) {
    order.push_back(child);
    visit(child, children, order);
  }
}

// Every control, each after its parent, the children of one parent by their
// tab index.
std::vector<Control*> byTabIndex(const Window& window) {
  std::vector<Control*> all;
  collect(window.Controls(), all);
  std::map<const Control*, std::vector<Control*>> children;
  for (Control* control : all) children[orderParent(*control)].push_back(control);
  for (auto& [parent, list] : children) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Control* a, const Control* b) { return a->TabIndex() < b->TabIndex(); });
  }
  std::vector<Control*> order;
  visit(nullptr, children, order);
  return order;
}

// The nearest control round `control` that the list names; none.
const Control* nearestListed(const Control* control, const std::vector<Control*>& listed) {
  for (const Control* around = orderParent(*control); around != nullptr; around = orderParent(*around)) {
    if (std::ranges::find(listed, around) != listed.end()) return around;
  }
  return nullptr;
}

}  // namespace

std::vector<Control*> controlsInKeyOrder(const Window& window) {
  std::vector<Control*> tree = byTabIndex(window);
  const std::vector<Control*> listed = window.TabOrder();
  if (listed.empty()) return tree;
  std::set<const Control*> placed;
  std::vector<Control*> order;
  const auto place = [&](Control* control) {
    if (placed.insert(control).second) order.push_back(control);
  };
  for (Control* control : listed) {
    place(control);
    for (Control* inner : tree) {
      if (std::ranges::find(listed, inner) == listed.end() && nearestListed(inner, listed) == control) place(inner);
    }
  }
  for (Control* control : tree) place(control);
  return order;
}

void linkKeyViews(const Window& window) {
  std::vector<Control*> order = controlsInKeyOrder(window);
  std::erase_if(order, [](const Control* c) { return c->focusView() == nil; });
  std::vector<std::size_t> stops;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i]->TabStop()) stops.push_back(i);
  }
  const ns::View content(window.contentView());
  if (stops.empty()) {
    content.setNextKeyView(ns::View());
    return;
  }
  // The first stop after position i, wrapping round.
  auto stopAfter = [&](std::size_t i) {
    auto next = std::upper_bound(stops.begin(), stops.end(), i);
    return order[next == stops.end() ? stops.front() : *next]->focusView();
  };
  // Views that are no stops first, so that the stops set each other's
  // previous key view last (Shift-Tab walks the stops backwards).
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (!order[i]->TabStop()) ns::View(order[i]->focusView()).setNextKeyView(ns::View(stopAfter(i)));
  }
  content.setNextKeyView(ns::View(order[stops.front()]->focusView()));
  for (std::size_t i : stops) ns::View(order[i]->focusView()).setNextKeyView(ns::View(stopAfter(i)));
}

}  // namespace crv
