// Keeps a folder library linkable before it has sources of its own.
