// Data classes handed to reflection: classes whose fields a library may read
// and write by their declared names (JSON and XML binding, object-relational
// mappers, configuration binders, reflective toString and equals).
// Nothing in such a class marks it, so the code around it is read:
//
//  - a class literal (X.class) or an object of class X passed as an argument
//    to a library: a method of a class that is neither the platform's nor
//    loaded (fromJson(s, X.class), readValue(s, X.class), toJson(x),
//    createQuery(q, X.class)); an object counts where the parameter is an
//    Object (what a binder takes), a class literal wherever it goes;
//  - the same passed to a loaded method (of the class the call names or a
//    loaded superclass) that hands that parameter on to such a library (a
//    program's own load(Class<T>) helper), found round after round, each
//    round reading only the callers of the helpers the last one found;
//  - a Class whose fields the code lists itself (X.class.getDeclaredFields(),
//    x.getClass().getFields());
//  - where a library is processed together with the program, a method of a
//    loaded class counts as a library's when some loaded class of the same
//    two first package levels (com/google, org/hibernate) reads fields by
//    reflection (Class.getDeclaredFields, getFields, getDeclaredField,
//    getField), for calls from classes of other first package levels (the
//    library's calls among its own classes hand it nothing);
//  - the type arguments of the generic superclass of a class whose
//    superclass is a library's (the type token new Token<List<X>>() {});
//  - a class named by a class value of a runtime-visible annotation
//    (@JsonDeserialize(as = X.class), @XmlSeeAlso({X.class})), not by the
//    default of an annotation's element (a marker such as None.class).
//
// From those, the classes they hold are reached too: through the types of
// instance fields, the type arguments of field signatures, array element
// types, loaded subclasses (a library serializes the object's own class)
// and their loaded superclasses (whose fields the object holds; not their
// other subclasses). The platform's classes, interfaces' own members
// and enums (written by constant name) keep nothing here, and when the
// platform itself is processed its code is not read for this: it hands
// nothing to a library.
//
// Each such class keeps the names and places of its instance fields (a
// library may read a field no code reads); its methods are renamed as
// before.
#ifndef PARVELA_SHRINK_DATA_CLASSES_H
#define PARVELA_SHRINK_DATA_CLASSES_H

class CursorList;

// Finds the data classes among the loaded classes (`classes`, the registry)
// and keeps their instance fields.
void keepDataClassFields(const CursorList& classes);

#endif
