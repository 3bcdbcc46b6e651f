module m.demo {
    exports demo.app;
}
