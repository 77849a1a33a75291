// The main of every Qt test program: one QApplication for all tests, on the
// offscreen platform unless the environment names another one (test
// discovery runs the program without the test environment), and the results
// of a batch run written test by test (tests/support/BatchResults.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

#include "tests/support/BatchResults.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  taruvo::test::RecordResultsForBatch();
  return RUN_ALL_TESTS();
}
