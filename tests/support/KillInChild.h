// Crash tests: run a step of the program in a forked child that is killed by
// SIGKILL at a chosen one of its kill points, then check what it left.
#pragma once

#include <functional>

namespace taruvo::test {

// Makes the n-th call of KillAtChosenStep (counted from 1) kill the process.
void ChooseKillStep(int n);
// A kill-point hook: counts the call and raises SIGKILL at the chosen one.
void KillAtChosenStep(const char* step);

// Runs body in a forked child and waits for it: the child's exit status
// (body's result), or minus the signal that ended it.
int RunInChild(const std::function<int()>& body);

}  // namespace taruvo::test
