// The object library that owns a set of precompiled headers compiles nothing
// of its own; the targets that reuse its headers do.
