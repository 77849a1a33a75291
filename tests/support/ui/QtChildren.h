// Finding a window's controls in Qt tests by their objectName (a name or a
// resource id); a control that is missing fails the test and gives null.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

namespace taruvo::test {

template <class Control = QWidget>
Control* ChildNamed(const QWidget& parent, const QString& name) {
  auto* control = parent.findChild<Control*>(name);
  EXPECT_NE(control, nullptr) << name.toStdString();
  return control;
}

template <class Control = QWidget>
Control* ChildNamed(const QWidget& parent, const char* name) {
  return ChildNamed<Control>(parent, QString::fromLatin1(name));
}

template <class Control = QWidget>
Control* ChildNamed(const QWidget& parent, int id) {
  return ChildNamed<Control>(parent, QString::number(id));
}

}  // namespace taruvo::test
