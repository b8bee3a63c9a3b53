// Asserts that a checked call refuses its arguments with a message that
// contains `message`.
#ifndef TARNWICK_TEST_EXPECT_REJECTED_H
#define TARNWICK_TEST_EXPECT_REJECTED_H

#include <gtest/gtest.h>

#include <string>

#include "host/checks.h"

template <class F>
void expect_rejected(F call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "accepted: " << message;
  } catch (const tarnwick::bad_input& e) {
    EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
  }
}

#endif
