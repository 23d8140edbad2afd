/* The list entry forms that define the engine functions (see QXApiListBegin.h for the forms).
 * Include inside namespace Tovra::Script::CApi, within extern "C", followed by QXApiListBegin.h, a
 * list and QXApiListEnd.h. No include guard: the end of each list forgets the forms. */
#define QX_CLASS(Class, ...) using QXClass_##Class = __VA_ARGS__;

/* The accessor's own description for the templates of QXApiAccessors.h. */
#define QX_ACCESSOR_SPEC(theClass, theGroup, theShort, theShape, theCount, theProperty, ...) \
    struct Accessor {                                                                        \
        using Owner = QXClass_##theClass;                                                    \
        static const char* ClassName() { return #theClass; }                                 \
        static const char* GroupName() { return #theGroup; }                                 \
        static const char* ShortName() { return #theShort; }                                 \
        static const char* PropertyName() { return #theProperty; }                           \
        static constexpr int IndexCount() { return QX_COUNT_##theShape(theCount); }          \
        static constexpr int ElementCount() { return QX_ELEMENTS_##theShape(theCount); }     \
        static auto Reach(Owner* component, int slot, int element) {                         \
            (void)slot;                                                                      \
            (void)element;                                                                   \
            return __VA_ARGS__;                                                              \
        }                                                                                    \
    };

#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, ValueKind, ...)                           \
    QX_GET_##ValueKind ENG_CAPI_##Class##Group##_Get##Property(QX_ID QX_INDEX_##Shape) {                   \
        QX_ACCESSOR_SPEC(Class, Group, Short, Shape, Count, Property, __VA_ARGS__)                         \
        return GetValue<Kind##ValueKind, Accessor>(idLow, idHigh QX_INDEX_ARG_##Shape);                    \
    }                                                                                                      \
    void ENG_CAPI_##Class##Group##_Set##Property(QX_ID QX_INDEX_##Shape, QX_SET_##ValueKind) {             \
        QX_ACCESSOR_SPEC(Class, Group, Short, Shape, Count, Property, __VA_ARGS__)                         \
        SetValue<Kind##ValueKind, Accessor>(idLow, idHigh QX_INDEX_ARG_##Shape, QX_SET_VALUE_##ValueKind); \
    }

/* A command first sets up a component the running script call added; a value row and a question do
 * not (QXApiListBegin.h). Then find and downcast; on failure no log, the list's failure result. */
#define QX_METHOD_AT(stage, Class, Method, Result, Failure, Params, ...)     \
    Result ENG_CAPI_##Class##_##Method Params {                              \
        if constexpr (stage == RowStage::Command) {                          \
            SetUpBeforeCommand(idLow, idHigh);                               \
        }                                                                    \
        QXClass_##Class* component = FindAs<QXClass_##Class>(idLow, idHigh); \
        if (component == nullptr) {                                          \
            return Failure;                                                  \
        }                                                                    \
        return static_cast<Result>(__VA_ARGS__);                             \
    }
#define QX_METHOD(...) QX_METHOD_AT(RowStage::Command, __VA_ARGS__)
#define QX_VALUE_METHOD(...) QX_METHOD_AT(RowStage::Value, __VA_ARGS__)
#define QX_QUESTION_METHOD(...) QX_METHOD_AT(RowStage::Question, __VA_ARGS__)

#define QX_FUNCTION(Class, Method, Result, Params, ...) \
    Result ENG_CAPI_##Class##_##Method Params {         \
        return static_cast<Result>(__VA_ARGS__);        \
    }

/* A text result: the function's own static, valid until it runs again. */
#ifndef QX_TEXT_SLOT
#define QX_TEXT_SLOT                                \
    ([]() -> ::Tovra::BasicType::WideString& {      \
        static ::Tovra::BasicType::WideString slot; \
        return slot;                                \
    }())
#endif
