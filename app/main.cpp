// Placeholder until the windows exist: prints nothing.
int main() { return 0; }
