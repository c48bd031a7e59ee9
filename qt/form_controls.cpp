#include "form_controls.h"

#include <limits>
#include <map>
#include <string_view>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "fonts.h"
#include "form_types.h"
#include "tcollection/form/design.h"
#include "textview.h"

namespace tcollection {

namespace {

QWidget* NewControl(const form::ControlDesign& design, QWidget* parent) {
  const QString caption = ToQString(design.caption);
  switch (design.kind) {
    case form::ControlKind::Label:
      return new QLabel(caption, parent);
    case form::ControlKind::Edit: {
      auto* edit = new QLineEdit(caption, parent);
      // No limit of our own on a name: a pasted megabyte is whole.
      edit->setMaxLength(std::numeric_limits<int>::max());
      return edit;
    }
    case form::ControlKind::PageControl:
      return new QTabWidget(parent);
    case form::ControlKind::TabSheet: {
      auto* sheet = new QWidget;
      sheet->setAccessibleName(caption);
      static_cast<QTabWidget*>(parent)->insertTab(design.pageIndex, sheet, caption);
      return sheet;
    }
    case form::ControlKind::Memo: {
      // The view is read-only and never wraps.
      auto* memo = new TextView(parent);
      if (design.scrollBars) {
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      }
      return memo;
    }
    case form::ControlKind::Button: {
      auto* button = new QPushButton(caption, parent);
      // Drawn as the default button while it has the focus.
      button->setAutoDefault(true);
      return button;
    }
  }
  return nullptr;
}

}  // namespace

void CreateControls(QWidget* form, int screenDpi) {
  const form::WindowDesign& window = form::MainWindow();
  form->setObjectName(ToQString(window.className));
  form->setWindowTitle(ToQString(window.caption));
  // Before the first control, which lays its text out in the font it finds.
  form->setFont(WindowFont(screenDpi));
  std::map<std::string_view, QWidget*> made;
  for (const form::ControlDesign& design : form::Controls()) {
    QWidget* parent = design.parent.empty() ? form : made.at(design.parent);
    QWidget* control = NewControl(design, parent);
    control->setObjectName(ToQString(design.name));
    if (!design.enabled) control->setEnabled(false);
    if (!design.accessibleName.empty())
      control->setAccessibleName(ToQString(design.accessibleName));
    if (design.fillsParent) {
      auto* layout = new QVBoxLayout(parent);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      layout->addWidget(control);
    }
    made[design.name] = control;
  }
  // A label names the control it is the label of for screen readers: the
  // first that takes the focus after it.
  QLabel* label = nullptr;
  for (const form::ControlDesign& design : form::Controls()) {
    if (design.kind == form::ControlKind::Label && design.enabled) {
      label = static_cast<QLabel*>(made.at(design.name));
    } else if (label && design.tabOrder >= 0) {
      label->setBuddy(made.at(design.name));
      label = nullptr;
    }
  }
}

form::ScaleRatio ScaleForm(QWidget* form, int screenDpi) {
  const form::WindowDesign& window = form::MainWindow();
  const form::ScaleRatio ratio = form::DesignScale(screenDpi, ZeroHeight);

  // The controls' own fonts first, so that the window's does not pass
  // through them on its way to the others.
  for (const form::ControlDesign& design : form::Controls()) {
    if (!design.font) continue;
    if (auto* control = form->findChild<QWidget*>(ToQString(design.name))) {
      control->setFont(DesignFont(*design.font, ratio.Apply(design.font->pixels)));
    }
  }
  form->setFont(WindowFont(screenDpi));

  // Those on a page follow it by their layout.
  for (const form::ControlDesign& design : form::Controls()) {
    if (!design.parent.empty()) continue;
    auto* control = form->findChild<QWidget*>(ToQString(design.name), Qt::FindDirectChildrenOnly);
    if (!control) continue;
    control->setGeometry(ToQRect(ratio.Apply(design.bounds)));
    if (design.autoSize) control->resize(control->sizeHint());
  }
  form->resize(ToQSize(ratio.Apply(window.clientSize)));
  return ratio;
}

}  // namespace tcollection
