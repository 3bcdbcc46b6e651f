package renaming;

class Animal {
    String name;

    Animal(String name) {
        this.name = name;
    }

    String sound() {
        return "...";
    }

    protected int legs() {
        return 4;
    }

    String speak(String verb) {
        return name + " " + verb + " " + sound() + " on " + legs() + " legs";
    }
}

class Dog extends Animal {
    Dog(String name) {
        super(name);
    }

    @Override
    String sound() {
        return "woof";
    }
}

class Puppy extends Dog {
    Puppy(String name) {
        super(name);
    }

    @Override
    String sound() {
        return "yip+" + super.sound();
    }

    @Override
    protected int legs() {
        return super.legs() - 0;
    }
}

class Bird extends Animal {
    Bird(String name) {
        super(name);
    }

    @Override
    String sound() {
        return "tweet";
    }

    @Override
    protected int legs() {
        return 2;
    }
}
