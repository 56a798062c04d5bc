// Built once for each library, linked with the whole of that library and only the libraries
// it declares: it builds only if the library stands alone on them.
int main() {
    return 0;
}
