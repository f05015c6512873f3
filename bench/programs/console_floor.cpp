// The console floor: a console program that does nothing. Its run time is
// what Wine costs to start and end any process.
int main() { return 0; }
