// The program that checks one core layer: the build links it with every object
// of that layer and only the layers under it, so the link itself is the check.
int main() { return 0; }
