// Compiles nothing: the target exists to build the precompiled header.
