// The failures tests can inject into the DOS calls, and the two calls a safe copy is built
// on: creating only a new file, and putting a finished file in the place of another.
#include "test_dos_fixture.h"

TEST_F(DosTest, InjectedFaultsFailTheChosenCallOnceAndOnlyThen) {
    write_host(c + "/A.DWG", "abcdef");
    int h;
    // A fault waits for the calls it is given to let through.
    dos::inject_fault(dos::Fault::open, 1);
    ASSERT_EQ(dos::open("C:\\A.DWG", dos::ACCESS_READ, &h), dos::OK);
    EXPECT_EQ(dos::close(h), dos::OK);
    EXPECT_EQ(dos::open("C:\\A.DWG", dos::ACCESS_READ, &h), dos::ERR_ACCESS_DENIED);
    ASSERT_EQ(dos::open("C:\\A.DWG", dos::ACCESS_READ, &h), dos::OK);

    char buf[8];
    unsigned done = 99;
    dos::inject_fault(dos::Fault::read);
    EXPECT_EQ(dos::read(h, buf, 4, &done), dos::ERR_ACCESS_DENIED);
    EXPECT_EQ(done, 0u);
    // A refused close still lets the handle go.
    dos::inject_fault(dos::Fault::close);
    EXPECT_EQ(dos::close(h), dos::ERR_ACCESS_DENIED);
    EXPECT_EQ(dos::open_file_count(), 0);

    struct Case {
        dos::Fault fault;
        int (*call)();
    };
    const Case cases[] = {
        {dos::Fault::create,
         [] {
             int k;
             return dos::create("C:\\N.DWG", 0, &k);
         }},
        {dos::Fault::create,
         [] {
             int k;
             return dos::create_new("C:\\N.DWG", &k);
         }},
        {dos::Fault::remove, [] { return dos::remove("C:\\A.DWG"); }},
        {dos::Fault::rename, [] { return dos::rename("C:\\A.DWG", "C:\\B.DWG"); }},
        {dos::Fault::mkdir, [] { return dos::mkdir("C:\\SUB"); }},
        {dos::Fault::rmdir, [] { return dos::rmdir("C:\\KEEP"); }},
    };
    fs::create_directory(c + "/KEEP");
    for (const Case& k : cases) {
        dos::inject_fault(k.fault);
        EXPECT_EQ(k.call(), dos::ERR_ACCESS_DENIED);
    }
    EXPECT_EQ(read_host(c + "/A.DWG"), "abcdef");
    EXPECT_FALSE(fs::exists(c + "/N.DWG"));
    EXPECT_FALSE(fs::exists(c + "/B.DWG"));
    EXPECT_FALSE(fs::exists(c + "/SUB"));
    EXPECT_TRUE(fs::exists(c + "/KEEP"));

    // A full disk: writes stop after the room, as fewer bytes written.
    ASSERT_EQ(dos::create("C:\\W.DWG", 0, &h), dos::OK);
    dos::set_handle_write_room(5);
    EXPECT_EQ(dos::write(h, "0123", 4, &done), dos::OK);
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(dos::write(h, "4567", 4, &done), dos::OK);
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(dos::write(h, "89", 2, &done), dos::OK);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(dos::close(h), dos::OK);
    EXPECT_EQ(read_host(c + "/W.DWG"), "01234");
    // init clears every fault.
    dos::inject_fault(dos::Fault::remove);
    ASSERT_TRUE(dos::init(setup));
    EXPECT_EQ(dos::remove("C:\\W.DWG"), dos::OK);
}

TEST_F(DosTest, CreateNewAndReplaceNeverTouchWhatTheyWereNotGiven) {
    write_host(c + "/OLD.DWG", "old");
    write_host(c + "/NEW.DWG", "new");
    int h;
    EXPECT_EQ(dos::create_new("C:\\OLD.DWG", &h), dos::ERR_FILE_EXISTS);
    EXPECT_EQ(read_host(c + "/OLD.DWG"), "old");
    fs::create_directory(c + "/DIR");
    EXPECT_EQ(dos::create_new("C:\\DIR", &h), dos::ERR_FILE_EXISTS);
    ASSERT_EQ(dos::create_new("C:\\FRESH.DWG", &h), dos::OK);
    EXPECT_EQ(dos::close(h), dos::OK);

    // Refused: a folder, a read-only file, a file another opener holds, another drive.
    EXPECT_EQ(dos::replace("C:\\NEW.DWG", "C:\\DIR"), dos::ERR_ACCESS_DENIED);
    write_host(c + "/RO.DWG", "ro");
    fs::permissions(c + "/RO.DWG", fs::perms::owner_read);
    EXPECT_EQ(dos::replace("C:\\NEW.DWG", "C:\\RO.DWG"), dos::ERR_ACCESS_DENIED);
    ASSERT_EQ(dos::open("C:\\OLD.DWG", dos::ACCESS_READ | dos::SHARE_DENY_ALL, &h), dos::OK);
    EXPECT_EQ(dos::replace("C:\\NEW.DWG", "C:\\OLD.DWG"), dos::ERR_ACCESS_DENIED);
    EXPECT_EQ(dos::close(h), dos::OK);
    write_host(d + "/OLD.DWG", "d");
    EXPECT_EQ(dos::replace("C:\\NEW.DWG", "D:\\OLD.DWG"), dos::ERR_NOT_SAME_DEVICE);
    EXPECT_EQ(read_host(c + "/OLD.DWG"), "old");
    EXPECT_EQ(read_host(c + "/RO.DWG"), "ro");
    EXPECT_EQ(read_host(d + "/OLD.DWG"), "d");

    EXPECT_EQ(dos::replace("C:\\NEW.DWG", "C:\\OLD.DWG"), dos::OK);
    EXPECT_EQ(read_host(c + "/OLD.DWG"), "new");
    EXPECT_FALSE(fs::exists(c + "/NEW.DWG"));
    // Without a file in the way it is a plain rename.
    EXPECT_EQ(dos::replace("C:\\OLD.DWG", "C:\\MOVED.DWG"), dos::OK);
    EXPECT_EQ(read_host(c + "/MOVED.DWG"), "new");
    fs::permissions(c + "/RO.DWG", fs::perms::owner_all);
}
