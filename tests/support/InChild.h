#ifndef VORNAK_TESTS_SUPPORT_INCHILD_H
#define VORNAK_TESTS_SUPPORT_INCHILD_H

#include <functional>

namespace vtest {

// Runs body in a child process, forked from this one, and waits for its end.
// For cases that leave state behind for the rest of the process: SDL's
// video, once open, stays connected to the display it opened on, as the
// window of the program stays for its whole run.
//
// What the child asserts is this case's: each failure it records (and a
// skip) is recorded here at the same file and line, with its message and as
// fatal or not. A child that does not end by returning from body fails the
// case with how it ended (a signal, an exit status; the sanitizers' leak
// check runs at its exit as at the end of a test program). The child dies
// with this process.
//
// Called with no other thread running: a fork copies only the calling
// thread, and a lock held by another one would stay held in the child.
void RunInChild(const std::function<void()>& body);

}  // namespace vtest

#endif
