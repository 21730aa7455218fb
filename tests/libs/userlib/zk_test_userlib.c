/* A real shared library for the user-library and CallDLL tests. */
#include <string.h>

int zk_add(int a, int b) {
    return a + b;
}

/* Counts the bytes of a C string. */
int zk_length(const char* text) {
    return text ? (int)strlen(text) : -1;
}

/* CallDLL: returns the sum of the in bank's bytes and writes them reversed into the out bank. */
int zk_reverse(const unsigned char* in, int inSize, unsigned char* out, int outSize) {
    int sum = 0;
    for (int i = 0; i < inSize; ++i) {
        sum += in[i];
        if (i < outSize) {
            out[i] = in[inSize - 1 - i];
        }
    }
    return sum;
}

/* CallDLL with no banks: reports what it was given. */
int zk_sizes(const void* in, int inSize, const void* out, int outSize) {
    return (in == 0 ? 1000 : 0) + (out == 0 ? 100 : 0) + inSize * 10 + outSize;
}
