// A private mount namespace, for tests that mount a small disk.
#pragma once

#include <string>

// Moves this process into a mount namespace of its own whose mounts are
// private, so that what it mounts is seen only by it and the processes it
// starts. Without the right to do so, it goes through a user namespace of
// its own first (mapping its ids to root there), and then there is no way
// back: throughUserNamespace says which. Returns an empty text, or why it
// cannot.
std::string EnterPrivateMountNamespace(bool* throughUserNamespace = nullptr);
