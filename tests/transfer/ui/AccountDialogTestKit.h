// What the account dialog tests share: finding controls by name and typing
// into a page's boxes.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>

#include "tests/support/ui/QtWait.h"

namespace taruvo::test {

template <typename T>
T* Find(QWidget& parent, const QString& name) {
  T* found = parent.findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name.toStdString();
  return found;
}

inline void Type(QWidget& parent, const char* name, const QString& text) {
  if (auto* box = Find<QLineEdit>(parent, QString::fromLatin1(name))) box->setText(text);
}

}  // namespace taruvo::test
