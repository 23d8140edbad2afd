/* Included after a declaration list: forgets the entry forms (no include guard). */
#undef QX_CLASS
#undef QX_GROUP
#undef QX_ACCESSOR
#undef QX_METHOD
#undef QX_VALUE_METHOD
#undef QX_QUESTION_METHOD
#undef QX_FUNCTION
#undef QX_PYTHON
