// Keeps the tool library non-empty.
